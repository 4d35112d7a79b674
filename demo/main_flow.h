#pragma once
// The program: card detection, then the main flow from the start-up log to
// the credits. Returns the exit code of a normal run; failures end the
// program through the platform's exit service.

int RunZwermvonk();

// Puts every part of the system back to its state at program start, so that
// the program can run more than once in one process (tests, benchmarks).
void ResetSystemState();
