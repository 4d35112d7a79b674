#pragma once
// The row step.

// The tick that ends a row: moves to the next row (and pattern), decodes the
// cells and applies each channel's row effect.
void ProcessRow();
