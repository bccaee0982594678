// A scope guard over a value: construction remembers the value's present state and writes the new one;
// destruction writes the remembered state back (the scroller's flag while it scrolls its view itself).
// The program's one such guard, under the toolkit's name.
#pragma once

#include "Core/Utilities/ChangedForScope.h"

template <class T>
using CValueChanger = tph::ChangedForScope<T>;
