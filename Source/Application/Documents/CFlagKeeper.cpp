/*
 * Holds the out-of-line destructor and the default flag query, which answers 0.
 */
#include "Application/Documents/CFlagKeeper.h"

CFlagKeeper::~CFlagKeeper() = default;

SInt32 CFlagKeeper::GetFlagByID(UInt32) { return 0; }
