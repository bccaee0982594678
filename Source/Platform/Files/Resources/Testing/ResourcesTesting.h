// Test controls of the Resource Manager. Only tests include this header.
#pragma once

#include <string>

namespace ResourcesTesting {

// The folder whose *.txt files are the application's string lists (in place of the main bundle's
// Resources/Rsrc); they are loaded again at the next call.
void SetAppResourceDir(const std::string& dir);

// Back to the main bundle's lists (loaded again at the next call), ResError noErr.
void Reset();

}  // namespace ResourcesTesting
