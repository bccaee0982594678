/*
 * Supplies defaults that transfer nothing and leave the byte count untouched.
 */
#include "Core/Streams/CStreamUser.h"

CStreamUser::~CStreamUser() = default;

SInt16 CStreamUser::ReadFromStream(CXStream*, UInt32*) { return 0; }

SInt16 CStreamUser::WriteToStream(CXStream*, UInt32*) { return 0; }
