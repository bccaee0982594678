// The class library's environment set-up, kept for the program's start-up order; there is nothing to
// discover on this system.
#pragma once

class UEnvironment {
public:
  static void InitEnvironment() {}
};
