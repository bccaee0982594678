/*
 * Keeps the kind at 0, so AltivecAvailable answers false and callers take scalar paths.
 */
#include "Core/Utilities/CSIMDUtilities.h"

SInt32 CSIMDUtilities::sSIMDKind = 0;

void CSIMDUtilities::Initialize() { sSIMDKind = 0; }

Boolean CSIMDUtilities::AltivecAvailable() { return sSIMDKind == 1; }

SInt32 CSIMDUtilities::GetSIMDKind() { return sSIMDKind; }
