// The Disc layer's own controls: which drives it offers, where the disc-image burner writes, and its
// teardown.
//
// The layer starts at the first call that needs its devices and reads its options from the environment
// then:
//   TESSAPHON_DISC            hardware (the system's drives and the image burner; the default) or image
//                             (the image burner alone; CI sets this)
//   TESSAPHON_DISC_IMAGE_DIR  the folder the image burner writes to (default: "CD Images" in the music
//                             folder)
//   TESSAPHON_DEBUG           a comma list; "disc" prints the layer's diagnostics on stderr
// Configure, called before that first use, replaces the environment.
#pragma once

#include <filesystem>

namespace DiscLayer {

struct Options {
  bool hardware = true;     // the system's CD writers, through libburn
  bool imageBurner = true;  // the device "Disc Image" "BIN/CUE"
  std::filesystem::path imageFolder = {};  // empty: the music folder's "CD Images"
  bool debug = false;
};

Options OptionsFromEnvironment();
void Configure(const Options& inOptions);

// Where the next image burns go: <base>.bin and <base>.cue (a number is added to base rather than
// replace an existing image). An empty path returns to the folder of the options, with a name made
// from the date and time the burn starts.
void SetImageDestination(const std::filesystem::path& inBase);

// The program's teardown, after the drivers closed: aborts a burn in progress (waiting at most ten
// seconds for it to end; its temporary files are removed), stops the layer's worker and releases the
// drives. A later call of the layer starts it again.
void Shutdown();

// Between tests: ends any burn, forgets the test drives, the image destination and every pending
// notification, and takes the options from the environment again. Objects already handed out stay
// valid as objects; the test drives among them answer as gone.
void ResetForTests();

}  // namespace DiscLayer
