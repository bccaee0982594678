// The class library's start of the Movie Toolbox.
#pragma once

class UQuickTime {
public:
  // Enters the Movie Toolbox once (EnterMovies); later calls change nothing.
  static void Initialize();
  // Always true: the toolbox is this layer.
  static bool QuickTimeIsPresent();
};
