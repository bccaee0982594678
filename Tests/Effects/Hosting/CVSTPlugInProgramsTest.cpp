// A loaded VST 2 plug-in's programs, parameters, texts and chunks as the effect interface answers them:
// what is sent for a program's name, names cut to the interface's room, texts read back from a plug-in that
// overruns its buffer, indexes out of range refused before anything is sent, chunks passed byte for byte and
// bounded, and the answers of an instance without a plug-in.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLib/LArray.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAudioEffectPrg.h"
#include "Effects/Hosting/CVSTMachOPlugIn.h"
#include "Files/Files.h"
#include "HostingTestSupport.h"
#include "Support/TestMemoryStream.h"
#include "TestPlugInModules.h"

namespace tph::test {
namespace {

// A loaded instance together with its module's log. The log is cleared after the load, so Sent
// covers only what the test itself causes. The instance is not switched on, as programs,
// parameters and chunks are answered without it.
struct LoadedPlugIn {
  explicit LoadedPlugIn(const char* inPath) : module(Loaded(inPath)) {
    const FSSpec spec = SpecOf(inPath);
    EXPECT_EQ(instance.Load(&spec, 44100.0f), 0);
    module.ClearLog();
  }
  // Gives direct access to a variable inside the plug-in's module, so a test can read what the
  // plug-in received or change what it will answer. T is not checked against the plug-in's
  // declaration and must match it. With an array type such as char[256] the result refers to the
  // whole array.
  template <class T>
  T& Exported(const char* inName) {
    void* symbol = dlsym(module.mHandle, inName);
    EXPECT_NE(symbol, nullptr) << inName;
    return *static_cast<T*>(symbol);
  }
  // The dispatcher calls since the load: opcode and index or value.
  std::vector<std::pair<SInt32, VstIntPtr>> Sent() const {
    std::vector<std::pair<SInt32, VstIntPtr>> sent;
    for (SInt32 n = 0; n < module.mLog->count; ++n) {
      const TvstCall& call = module.mLog->calls[n];
      // A program change carries its number in the value argument, so that is kept for
      // effSetProgram. All other calls are listed with their index.
      if (call.direction == 0) sent.emplace_back(call.opcode, call.opcode == effSetProgram ? call.value : call.index);
    }
    return sent;
  }
  Module& module;
  CVSTMachOPlugIn instance;
};

std::string Names(LArray& inList) {
  std::string names;
  // LArray counts its items from 1, so the loop runs up to and including the count. Each name is
  // followed by a bar, which makes an empty name visible as two bars in a row and an empty list as
  // an empty string.
  for (UInt32 item = 1; item <= inList.GetCount(); ++item) {
    Str255 name;
    inList.FetchItemAt(item, name);
    names += FromP(name) + "|";
  }
  return names;
}

TEST(VSTProgramsTest, ANamedProgramIsReadBySwitchingToItAndBack) {
  LoadedPlugIn plugIn(TVST_GAIN_PATH);
  ASSERT_EQ(plugIn.instance.DoSetCurrentProgram(1), 0);
  plugIn.module.ClearLog();
  Str255 name;
  ASSERT_EQ(plugIn.instance.GetProgramName(2, name), 0);
  EXPECT_EQ(FromP(name), "Caf\xC3\xA9");
  using Sent = std::vector<std::pair<SInt32, VstIntPtr>>;
  // The plug-in gives the name of its current program only, so the instance asks which one is
  // current, switches to 2, reads the name and switches back to 1. Leaving out the last step would
  // change the sound just by asking for a name.
  EXPECT_EQ(plugIn.Sent(), (Sent{{effGetProgram, 0}, {effSetProgram, 2}, {effGetProgramName, 0}, {effSetProgram, 1}}));
  EXPECT_EQ(plugIn.instance.GetCurrentProgram(), 1);
  ASSERT_EQ(plugIn.instance.GetProgramName(3, name), 0);
  EXPECT_EQ(FromP(name), "Untitled");  // an empty name

  plugIn.module.ClearLog();
  // The plug-in has four programs, 0 to 3, so 4 is the first number out of range. Both calls must
  // refuse it before the plug-in hears anything, as the empty list of calls shows.
  EXPECT_EQ(plugIn.instance.GetProgramName(4, name), kEffectProgramOutOfRange);
  EXPECT_EQ(plugIn.instance.DoSetCurrentProgram(4), kEffectProgramOutOfRange);
  EXPECT_TRUE(plugIn.Sent().empty());

  LArray list(sizeof(Str255));
  ASSERT_EQ(plugIn.instance.GetProgramNamesList(&list), 0);
  EXPECT_EQ(Names(list), "Unity|Quiet|Caf\xC3\xA9|Untitled|");
  EXPECT_TRUE(plugIn.instance.GetIfFeatureNeeded(kEffectFeatureProgramControl));
}

// The list is never left empty: a plug-in without programs still gives one entry to show, while
// the program control feature is reported as not needed.
TEST(VSTProgramsTest, APlugInWithoutProgramsListsOneUntitled) {
  LoadedPlugIn plugIn(TVST_MONO_PATH);
  LArray list(sizeof(Str255));
  ASSERT_EQ(plugIn.instance.GetProgramNamesList(&list), 0);
  EXPECT_EQ(Names(list), "Untitled|");
  EXPECT_FALSE(plugIn.instance.GetIfFeatureNeeded(kEffectFeatureProgramControl));
  EXPECT_TRUE(plugIn.instance.GetIfFeatureNeeded(kEffectFeatureRealTimePreview));
}

TEST(VSTProgramsTest, ProgramNamesAreSentCutToTheInterfacesRoom) {
  LoadedPlugIn plugIn(TVST_GAIN_PATH);
  // This refers to the plug-in's own record of the name it was sent, so it is taken once and shows
  // the latest name after each call.
  auto& received = plugIn.Exported<char[256]>("tvst_program_name_set");
  ASSERT_EQ(plugIn.instance.DoSetProgramName(P255("Bright")), 0);
  EXPECT_STREQ(received, "Bright");
  // 22 ASCII bytes and a two-byte character do not fit in 23: the character goes whole.
  ASSERT_EQ(plugIn.instance.DoSetProgramName(P255(std::string(22, 'a') + "\xC3\xA9" + std::string(200, 'b'))), 0);
  EXPECT_EQ(std::string(received), std::string(22, 'a'));
}

TEST(VSTParametersTest, TextsValuesAndIndexesOutOfRange) {
  LoadedPlugIn plugIn(TVST_GAIN_PATH);
  Str255 text;
  ASSERT_EQ(plugIn.instance.GetNumOfParameters(), 3);
  ASSERT_EQ(plugIn.instance.GetParameterName(0, text), 0);
  EXPECT_EQ(FromP(text), "Gain");
  ASSERT_EQ(plugIn.instance.GetParameterLabel(0, text), 0);
  EXPECT_EQ(FromP(text), "dB");
  ASSERT_EQ(plugIn.instance.GetParameterDisplay(1, text), 0);
  EXPECT_EQ(FromP(text), "Mac\xC3\xA9");  // Mac OS Roman decoded
  // 512 bytes written: the text is the first 255, and nothing past the buffer was touched.
  ASSERT_EQ(plugIn.instance.GetParameterName(2, text), 0);
  // 255 is the longest text a Str255 can hold, since its first byte is the length.
  EXPECT_EQ(FromP(text), std::string(255, 'W'));

  ASSERT_EQ(plugIn.instance.DoSetParameterValue(1, 0.75f), 0);
  EXPECT_EQ(plugIn.instance.GetParameterValue(1), 0.75f);
  plugIn.module.ClearLog();
  EXPECT_EQ(plugIn.instance.DoSetParameterValue(3, 0.1f), kResultParameterOutOfRange);
  EXPECT_EQ(plugIn.instance.DoSetParameterValue(-1, 0.1f), kResultParameterOutOfRange);
  // The value getter has no result code to return, so an index out of range simply reads as 0.
  EXPECT_EQ(plugIn.instance.GetParameterValue(3), 0.0f);
  // The three text getters have the same signature and are called in turn through member pointers.
  // A refused index must also fill the text with the placeholder, so that a caller who ignores the
  // result does not show the text of an earlier call.
  for (auto get : {&CVSTPlugIn::GetParameterName, &CVSTPlugIn::GetParameterLabel, &CVSTPlugIn::GetParameterDisplay}) {
    EXPECT_EQ((plugIn.instance.*get)(3, text), kResultParameterOutOfRange);
    EXPECT_EQ(FromP(text), " - ");
  }
  EXPECT_TRUE(plugIn.Sent().empty());
  EXPECT_TRUE(plugIn.instance.NeedsKeyStroke());
}

TEST(VSTChunksTest, ChunksPassByteForByteAndAreBounded) {
  LoadedPlugIn plugIn(TVST_SYNTH_PATH);
  ASSERT_TRUE(plugIn.instance.AcceptsProgramChunks());
  auto& length = plugIn.Exported<SInt32>("tvst_chunk_length");
  auto& setLength = plugIn.Exported<SInt32>("tvst_chunk_set_length");
  auto& presetAsked = plugIn.Exported<SInt32>("tvst_chunk_preset_asked");
  auto* chunk = &plugIn.Exported<unsigned char>("tvst_chunk");

  // The length is given because a string made from the bare literal would end at the first zero,
  // after 5 bytes. With it the state has 5 + 1 + 10 + 1 = 17 bytes, including a zero in the middle
  // and a byte above 127 at the end.
  const std::string state = std::string("state\0with zeros\xFF", 17);
  ASSERT_EQ(plugIn.instance.SetChunk(state.data(), false, SInt32(state.size())), 0);
  EXPECT_EQ(setLength, 17);
  void* data = nullptr;
  SInt32 size = -1;
  ASSERT_EQ(plugIn.instance.GetChunk(&data, true, &size), 0);
  EXPECT_EQ(presetAsked, 1);
  ASSERT_EQ(size, 17);
  // The pointer returned is the plug-in's own block and not a copy, so the caller must not free
  // it.
  EXPECT_EQ(data, chunk);
  EXPECT_EQ(std::memcmp(data, state.data(), 17), 0);

  length = 0;  // an empty chunk
  ASSERT_EQ(plugIn.instance.GetChunk(&data, false, &size), 0);
  EXPECT_EQ(presetAsked, 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(data, nullptr);
  length = kVSTMaxChunkLength + 1;  // more than the block the plug-in really has: never read
  EXPECT_EQ(plugIn.instance.GetChunk(&data, false, &size), kVSTPlugInRefused);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(data, nullptr);

  // A marker that no accepted chunk could leave behind. It is unchanged after the three calls, so
  // none of them reached the plug-in. The last one claims far more bytes than the 17 in the state
  // and has to be refused by its length alone.
  setLength = -5;
  EXPECT_EQ(plugIn.instance.SetChunk(nullptr, false, 10), kResultEffectNoData);
  EXPECT_EQ(plugIn.instance.SetChunk(state.data(), false, 0), kResultEffectNoData);
  EXPECT_EQ(plugIn.instance.SetChunk(state.data(), false, kVSTMaxChunkLength + 1), kVSTPlugInRefused);
  EXPECT_EQ(setLength, -5);
}

// The synth's chunk through a preset, a bank and the project record: saved, replaced, loaded back.
TEST(VSTChunksTest, AChunkSurvivesPresetBankAndProjectRecordByteForByte) {
  LoadedPlugIn plugIn(TVST_SYNTH_PATH);
  auto* chunk = &plugIn.Exported<unsigned char>("tvst_chunk");
  auto& length = plugIn.Exported<SInt32>("tvst_chunk_length");
  std::string state(300, '\0');
  // Stepping by the odd number 37 runs through all 256 byte values before repeating, so zeros,
  // line ends and high bytes all occur within the 300 bytes: 11, 48, 85 and so on, wrapping at
  // 256.
  for (size_t i = 0; i < state.size(); ++i) state[i] = char(i * 37 + 11);
  const std::string other = "another state";
  using Save = SInt16 (*)(CVSTMachOPlugIn&, CXStream*);
  using Restore = SInt16 (*)(CVSTMachOPlugIn&, CXStream*);
  // Each entry pairs a way to save with the way to load that reads its bytes back. The lambdas
  // capture nothing, so they convert to the plain function pointers of the table.
  const std::vector<std::pair<Save, Restore>> forms = {
      {[](CVSTMachOPlugIn& e, CXStream* s) { return e.DoSavePreset(s); },
       [](CVSTMachOPlugIn& e, CXStream* s) { return e.DoLoadPreset(s); }},
      {[](CVSTMachOPlugIn& e, CXStream* s) { return e.DoSaveBank(s); },
       [](CVSTMachOPlugIn& e, CXStream* s) { return e.DoLoadBank(s); }},
      {[](CVSTMachOPlugIn& e, CXStream* s) { return e.WriteProjectData(s, nullptr); },
       [](CVSTMachOPlugIn& e, CXStream* s) { return e.ReadProjectData(s, nullptr); }},
  };
  for (size_t form = 0; form < forms.size(); ++form) {
    SCOPED_TRACE(form);
    ASSERT_EQ(plugIn.instance.SetChunk(state.data(), false, SInt32(state.size())), 0);
    TestMemoryStream saved;
    ASSERT_EQ(forms[form].first(plugIn.instance, &saved), 0);
    // A chunk of 13 bytes takes the place of the 300 before the restore. A load that reported
    // success but set nothing would leave the length at 13 and fail the check below.
    ASSERT_EQ(plugIn.instance.SetChunk(other.data(), false, SInt32(other.size())), 0);
    TestMemoryStream restored{saved.Bytes()};
    ASSERT_EQ(forms[form].second(plugIn.instance, &restored), 0);
    ASSERT_EQ(length, SInt32(state.size()));
    EXPECT_EQ(std::memcmp(chunk, state.data(), state.size()), 0);
  }
}

TEST(VSTProgramsTest, WithoutAPlugInEveryQueryAnswersItsValueForNone) {
  CVSTMachOPlugIn instance;
  Str255 text;
  // Without a plug-in the two kinds of names differ: a parameter name is refused and gives the
  // placeholder, while a program name succeeds with the default name.
  EXPECT_EQ(instance.GetParameterName(0, text), kResultMissingObject);
  EXPECT_EQ(FromP(text), " - ");
  EXPECT_EQ(instance.GetProgramName(0, text), 0);
  EXPECT_EQ(FromP(text), "Untitled");
  EXPECT_EQ(instance.GetNumOfPrograms(), 0);
  EXPECT_EQ(instance.GetNumOfParameters(), 0);
  EXPECT_EQ(instance.GetCurrentProgram(), 0);
  EXPECT_EQ(instance.GetParameterValue(0), 0.0f);
  EXPECT_EQ(instance.GetEffVersion(), 1.0f);
  // Program 0 and parameter 0 are refused for want of a plug-in, with a different code from the
  // one for a number out of range.
  EXPECT_EQ(instance.DoSetCurrentProgram(0), kResultMissingObject);
  EXPECT_EQ(instance.DoSetParameterValue(0, 0.5f), kResultMissingObject);
  EXPECT_FALSE(instance.NeedsKeyStroke());
  EXPECT_FALSE(instance.AcceptsProgramChunks());
  LArray list(sizeof(Str255));
  EXPECT_EQ(instance.GetProgramNamesList(&list), SInt16(err_NilPointer));
  // Both start with values that are not the empty answer, so the size of 0 must have been written
  // by the refused call.
  void* data = &list;
  SInt32 size = 9;
  EXPECT_EQ(instance.GetChunk(&data, true, &size), kResultMissingObject);
  EXPECT_EQ(size, 0);
}

}  // namespace
}  // namespace tph::test
