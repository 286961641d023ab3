#pragma once

// Masks every floating-point exception for the whole process and rounds to nearest, ties to
// even: a division by zero gives an infinity and an invalid operation a NaN, never a trap.
// Called once at program start, before any window exists.
void MaskFloatingPointExceptions();
