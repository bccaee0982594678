// The undo history's step files from the default source: the temporary items folder.
#include "Support/UndoFileCases.h"

namespace tph::test {
namespace {

INSTANTIATE_TEST_SUITE_P(DefaultSource, UndoFileCases,
                         ::testing::Values(UndoFileSetting{"temporary items folder", nullptr, nullptr, nullptr}),
                         UndoFileSettingName);

}  // namespace
}  // namespace tph::test
