// The object model: events routed by number to the document their direct object names, to the tell
// target or to the default model; failures returned to the sender; specifiers by name; events to self
// executed or only recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLib/AppleEvents/AEObjectModel.h"
#include "ClassLib/AppleEvents/LModelDirector.h"
#include "ClassLib/AppleEvents/LModelObject.h"
#include "ClassLib/AppleEvents/UAppleEventsMgr.h"
#include "ClassLib/LException.h"
#include "System/MacErrors.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// A model object that records the numbers of the events it hears and fails those it is told to.
class Recorder : public LModelObject {
public:
  Recorder(DescType inKind, std::string inName, LModelObject* inSuper = nullptr)
      : LModelObject(inKind, inSuper), name(std::move(inName)) {}
  // The number is recorded before the failure check, so an event that is made to fail still shows
  // up in heard. ae_OpenApp is answered here; every other number goes on to the base class, whose
  // refusal the tests see as errAEEventNotHandled.
  void HandleAppleEvent(const AppleEvent& inEvent, AppleEvent& outReply, AEDesc& outResult,
                        SInt32 inNumber) override {
    heard.push_back(inNumber);
    if (inNumber == failing) Throw_(userCanceledErr);
    if (inNumber == ae_OpenApp) return;
    LModelObject::HandleAppleEvent(inEvent, outReply, outResult, inNumber);
  }
  // outName is set either way, but an empty name returns false: the object then counts as having
  // no name.
  bool GetModelName(std::string& outName) override {
    outName = name;
    return !name.empty();
  }
  // Names this object by its kind and its current name inside inContainer. The false argument
  // leaves both input descriptors with their owners, so the container stays the caller's and the
  // key has to be disposed of here.
  void MakeSelfSpecifier(AEDesc& inContainer, AEDesc& outSpecifier) override {
    AEDesc key{};
    ThrowIfOSErr_(AECreateDesc(typeChar, name.data(), static_cast<Size>(name.size()), &key));
    ThrowIfOSErr_(CreateObjSpecifier(GetModelKind(), &inContainer, formName, &key, false, &outSpecifier));
    AEDisposeDesc(&key);
  }

  std::string name;
  std::vector<SInt32> heard;
  SInt32 failing = 0;
};

// Sends through the Toolbox dispatcher, so the event takes the path of the installed handlers, and
// returns the error that the sender would see. The direct object is copied into the event: the
// caller still disposes of its own descriptor.
OSErr Send(AEEventClass inClass, AEEventID inID, const AEDesc* inDirect = nullptr) {
  AppleEvent event{};
  UAppleEventsMgr::MakeAppleEvent(inClass, inID, event);
  if (inDirect != nullptr) AEPutParamDesc(&event, keyDirectObject, inDirect);
  const OSErr err = TBDispatchAppleEvent(&event);
  AEDisposeDesc(&event);
  return err;
}

class LModelDirectorTest : public ::testing::Test {
protected:
  // Toolbox state and the list of recorded events outlive a test. Without clearing them, the count
  // of one recorded event expected below would depend on which tests ran before.
  void SetUp() override {
    TBTest::Reset();
    UAppleEventsMgr::ClearRecordedEvents();
  }
  void TearDown() override { TBTest::Reset(); }
};

TEST_F(LModelDirectorTest, EventsReachTheObjectTheyAreFor) {
  Recorder application(typeNull, "");
  Recorder document(cDocument, "Take 1", &application);
  Recorder other(cDocument, "Take 2", &application);
  LModelDirector director(&application);
  ASSERT_EQ(director.GetStatus(), noErr);

  EXPECT_EQ(Send(kCoreEventClass, kAEOpenApplication), noErr);
  AEDesc specifier{};
  document.MakeSpecifier(specifier);
  // The document hears the event but does not handle it, and the refusal stops there: the
  // application, though it is the document's super object, has no ae_Save in its list below.
  EXPECT_EQ(Send(kAECoreSuite, kAESave, &specifier), errAEEventNotHandled);
  AEDisposeDesc(&specifier);
  // Without a direct object the tell target takes the event in the default model's place.
  LModelObject::SetTellTarget(&other);
  EXPECT_EQ(Send(kAEMiscStandards, kAERevert), errAEEventNotHandled);
  // The target is shared by all model objects and would otherwise take the Quit event below, which
  // has no direct object either. It also must not outlast the local object it points to.
  LModelObject::SetTellTarget(nullptr);
  application.failing = ae_Quit;
  // The exception thrown in the handler comes back to the sender as its error code and does not
  // pass through the dispatcher.
  EXPECT_EQ(Send(kCoreEventClass, kAEQuitApplication), userCanceledErr);

  EXPECT_EQ(application.heard, (std::vector<SInt32>{ae_OpenApp, ae_Quit}));
  EXPECT_EQ(document.heard, (std::vector<SInt32>{ae_Save}));
  EXPECT_EQ(other.heard, (std::vector<SInt32>{ae_Revert}));
}

TEST_F(LModelDirectorTest, TheTableNumbersEveryEventOfTheProgram) {
  struct Case {
    AEEventClass eventClass;
    AEEventID eventID;
    SInt32 number;
  };
  // Plain numbers stand here in place of the ae_ constants, so renumbering a constant together
  // with the table still fails the test. The last row has a known class with an unknown ID, which
  // gives 0.
  const Case cases[] = {
      {kCoreEventClass, kAEOpenApplication, 1001}, {kCoreEventClass, kAEOpenDocuments, 1002},
      {kCoreEventClass, kAEPrintDocuments, 1003},  {kCoreEventClass, kAEQuitApplication, 1004},
      {kCoreEventClass, kAEReopenApplication, 1005}, {kCoreEventClass, kAEShowPreferences, 1006},
      {kAECoreSuite, kAEClose, 2002},              {kAECoreSuite, kAEGetData, 2008},
      {kAECoreSuite, kAEGetDataSize, 2009},        {kAECoreSuite, kAESave, 2012},
      {kAECoreSuite, kAEPrint, 2013},              {kAEMiscStandards, kAERevert, 3014},
      {kAEPowerPlantSuite, kAESetTellTarget, 3018}, {kAECoreSuite, 'what', 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LModelDirector::GetEventNumber(c.eventClass, c.eventID), c.number);
}

TEST_F(LModelDirectorTest, AnEventWithoutADirectorOrModelIsNotHandled) {
  {
    // The handlers are installed, but there is no default model to take the event. The inner block
    // ends the director's life before the second part of the test.
    LModelDirector director(nullptr);
    EXPECT_EQ(Send(kCoreEventClass, kAEOpenApplication), errAEEventNotHandled);
  }
  Recorder application(typeNull, "");
  EXPECT_EQ(Send(kCoreEventClass, kAEOpenApplication), errAEEventNotHandled);  // the handlers are gone
  EXPECT_TRUE(application.heard.empty());
}

TEST_F(LModelDirectorTest, SpecifiersFindLiveObjectsByKindAndName) {
  Recorder document(cDocument, "Mix");
  AEDesc specifier{};
  document.MakeSpecifier(specifier);
  EXPECT_EQ(specifier.descriptorType, typeObjectSpecifier);
  EXPECT_EQ(LModelObject::ResolveSpecifier(specifier), &document);
  {
    Recorder window('cwin', "Mix");  // another class of the same name
    EXPECT_EQ(LModelObject::FindByName(cDocument, "Mix"), &document);
  }
  // The specifier still holds the old name, while the search asks the live object for its present
  // one, so the two no longer match.
  document.name = "Renamed";
  EXPECT_EQ(LModelObject::ResolveSpecifier(specifier), nullptr);
  AEDisposeDesc(&specifier);
  AEDesc text{};
  ASSERT_EQ(AECreateDesc(typeChar, "Mix", 3, &text), noErr);
  // A plain text descriptor is not taken as a name to look up: the result is null and not an
  // error.
  EXPECT_EQ(LModelObject::ResolveSpecifier(text), nullptr);
  AEDisposeDesc(&text);
}

TEST_F(LModelDirectorTest, EventsToSelfRunOnlyWhenAskedTo) {
  Recorder application(typeNull, "");
  LModelDirector director(&application);
  AppleEvent event{};
  UAppleEventsMgr::MakeAppleEvent(kCoreEventClass, kAEOpenApplication, event);
  // With false the event is put on the record and the application hears nothing; with true, below,
  // it is executed as well. The same event is sent three times, so it stays the caller's to
  // dispose of.
  UAppleEventsMgr::SendAppleEvent(event, false);
  EXPECT_TRUE(application.heard.empty());
  ASSERT_EQ(UAppleEventsMgr::GetRecordedEvents().size(), 1u);
  EXPECT_EQ(UAppleEventsMgr::GetRecordedEvents()[0].eventID, kAEOpenApplication);
  UAppleEventsMgr::SendAppleEvent(event, true);
  EXPECT_EQ(application.heard, (std::vector<SInt32>{ae_OpenApp}));
  application.failing = ae_OpenApp;
  // Here the failure reaches the caller as an exception, unlike the error code that Send gets from
  // the dispatcher.
  EXPECT_THROW(UAppleEventsMgr::SendAppleEvent(event, true), LException);
  AEDisposeDesc(&event);
}

}  // namespace
