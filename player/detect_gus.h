#pragma once
// Card detection, which runs once at program start before the main flow.

// Reads ULTRASND from the program's environment: a value starting with three
// decimal digits sets GusPort (read as hexadecimal digits: "220" -> 0x220) and
// GusPresent. Absent, empty, shorter than three characters or not starting
// with three decimal digits: no card is assumed, GusPort stays as it is.
void DetectGus();
