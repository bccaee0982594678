// Test-wide environment: layers register a reset function here so that every test starts from the
// layer's default state, whatever the test before it changed.
#pragma once

#include <functional>
#include <string>

namespace tph::test {

// Registers a function that runs before every test (after the previous test's teardown).
// Returns true so that it can initialise a namespace-scope variable in the layer's test support.
bool RegisterReset(std::function<void()> reset);

// The repository's Resources folder (the main bundle of the tests) and its source root.
std::string SourceDir();
std::string ResourcesDir();

void InstallEnvironment();

}  // namespace tph::test
