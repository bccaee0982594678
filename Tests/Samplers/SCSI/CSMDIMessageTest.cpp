// SMDI messages byte for byte, their classification, the two parsers, and the transport's reading of an
// answer over a scripted command path (what each SEND and RECEIVE answered, what moved).
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "SCSI/Sim/SCSISimSMDISampler.h"
#include "Samplers/SCSI/CSMDIMessage.h"

namespace tph::test {
namespace {

// A message whose commands answer from a script: SEND results in turn (0 once used up), RECEIVE the
// answer at the head of the queue from its first byte (consumed once carried whole), or a result.
class ScriptedMessage : public CSMDIMessage {
public:
  // The base keeps being handed the same static address, so the pointer stays valid however long a
  // message lives.
  ScriptedMessage() : CSMDIMessage(&sAddress) {}
  struct Command {
    UInt8 opcode;
    UInt32 length;
  };
  // One entry is taken for each SEND. With {-7918} the first SEND fails and the second finds the
  // queue empty and succeeds.
  std::deque<SInt16> sendResults;
  // An entry of 0 is used up too, but lets that RECEIVE go on to the answers, so {0, -1} would
  // fail only the second one.
  std::deque<SInt16> receiveResults;
  // An answer stays at the head until a RECEIVE asks for at least its whole size. A 53-byte answer
  // read with 11 bytes stays, and the next read of 53 starts again at byte 0 and removes it.
  std::deque<std::vector<UInt8>> answers;
  std::vector<Command> commands;
  UInt32 shortBy = 0;  // a RECEIVE moves this many bytes fewer than it could

  // Stands in for the bus: it logs the command before choosing a result, so failed commands are
  // counted as well, then plays the script by the opcode in the command's first byte.
  SInt16 SendSCSICommand(unsigned char* ioBuffer, unsigned long inLength, SCSI_Command* inCommand, unsigned short,
                         short) override {
    const UInt8 opcode = inCommand->scsi[0];
    commands.push_back({opcode, UInt32(inLength)});
    // Cleared first, so that a failure or a RECEIVE without an answer reports nothing moved
    // instead of the count of the command before.
    mLastTransferCount = 0;
    if (opcode == 0x0A) {
      const SInt16 result = sendResults.empty() ? SInt16(0) : sendResults.front();
      if (!sendResults.empty()) sendResults.pop_front();
      if (result == 0) mLastTransferCount = UInt32(inLength);
      return result;
    }
    if (opcode == 0x08) {
      if (!receiveResults.empty()) {
        const SInt16 result = receiveResults.front();
        receiveResults.pop_front();
        if (result != 0) return result;
      }
      // With no answer queued the command succeeds but moves no bytes, which is different from a
      // failed RECEIVE.
      if (answers.empty()) return 0;
      const std::vector<UInt8>& answer = answers.front();
      // Bounded by both sizes: the copy neither reads past the answer nor writes more than the
      // caller asked for.
      UInt32 count = UInt32(std::min<size_t>(answer.size(), inLength));
      // The inner minimum keeps the unsigned count from wrapping below zero when shortBy is larger
      // than what there is to move.
      count -= std::min(count, shortBy);
      std::copy_n(answer.begin(), count, ioBuffer);
      mLastTransferCount = count;
      // Decided by the length asked for, not by the count moved, so an answer cut by shortBy is
      // used up as well. It comes after the copy because removing the answer ends the reference to
      // it.
      if (inLength >= answer.size()) answers.pop_front();
      return 0;
    }
    return 0;  // TEST UNIT READY, INQUIRY, REQUEST SENSE
  }
  // Answered without a command, so a readiness check leaves no entry in the log.
  SInt16 TestUnitReady() override { return 0; }
  // Each comparison adds 0 or 1. Failed RECEIVEs count too, since the log is written before the
  // result is known.
  UInt32 Receives() const {
    UInt32 count = 0;
    for (const Command& c : commands) count += c.opcode == 0x08;
    return count;
  }
  UInt32 Sends() const {
    UInt32 count = 0;
    for (const Command& c : commands) count += c.opcode == 0x0A;
    return count;
  }

private:
  static inline SCSIInterface sAddress = {{0, 0, 0, 0}, 1, 3};
};

using Sim = SCSISimSMDISampler;

TEST(CSMDIMessageTest, CheckMessageNamesEveryMessage) {
  struct Case {
    UInt16 id;
    UInt16 sub;
    SInt16 code;
  };
  // Two IDs need their sub-ID to be told apart: 0x0001 gives 1 or 2, and 0x0122 gives 15 or 16.
  // The last two rows carry the tag but an unknown ID, which gives 0, not the -1 of something that
  // is no message.
  const Case cases[] = {{0x0001, 0, 1},  {0x0001, 1, 2},  {0x0002, 0, 3},  {0x0100, 0, 4},  {0x0101, 0, 5},
                        {0x0102, 0, 6},  {0x0103, 0, 7},  {0x0104, 0, 8},  {0x0105, 0, 9},  {0x0110, 0, 10},
                        {0x0120, 0, 11}, {0x0121, 0, 12}, {0x0123, 0, 13}, {0x0124, 0, 14}, {0x0122, 0, 15},
                        {0x0122, 1, 16}, {0x0200, 0, 17}, {0x0300, 0, 0},  {0x0106, 0, 0}};
  for (const Case& c : cases) {
    const auto message = Sim::Message(c.id, c.sub);
    EXPECT_EQ(CSMDIMessage::CheckMessage(message.data()), c.code) << std::hex << c.id;
  }
  auto untagged = Sim::Message(0x0100, 0);
  // One wrong byte in the tag is enough: the ID is still a known one, yet the result is -1.
  untagged[0] = 'X';
  EXPECT_EQ(CSMDIMessage::CheckMessage(untagged.data()), -1);
  EXPECT_EQ(CSMDIMessage::CheckMessage(nullptr), -1);
}

TEST(CSMDIMessageTest, BuildersWriteTheirBytes) {
  std::vector<unsigned char> buffer(CSMDIMessage::kBufferLength);
  struct Case {
    UInt32 written;
    std::vector<UInt8> expected;
  };
  // Numbers are three bytes, highest first: 8191 is 0x1FFF and becomes 0, 0x1F, 0xFF. A bare
  // message is 11 bytes, so one number makes 14 and two make 17.
  const Case cases[] = {
      {CSMDIMessage::BuildMasterIdentify(buffer.data()), Sim::Message(0x0001, 0)},
      {CSMDIMessage::BuildSendNext(buffer.data(), 0x010203), Sim::Message(0x0103, 0, {1, 2, 3})},
      {CSMDIMessage::BuildSendNextKurz(buffer.data(), 7), Sim::Message(0x0103, 0, {0, 0, 7})},
      {CSMDIMessage::BuildEndProc(buffer.data()), Sim::Message(0x0104, 0)},
      {CSMDIMessage::BuildAbort(buffer.data()), Sim::Message(0x0105, 0)},
      {CSMDIMessage::BuildHdrRqst(buffer.data(), 8191), Sim::Message(0x0120, 0, {0, 0x1F, 0xFF})},
      {CSMDIMessage::BuildBeginTransfer(buffer.data(), 5, 4096), Sim::Message(0x0122, 0, {0, 0, 5, 0, 0x10, 0})},
      {CSMDIMessage::BuildDeleteSample(buffer.data(), 9), Sim::Message(0x0124, 0, {0, 0, 9})},
  };
  // Each builder ran before the buffer was compared, so the table checks lengths; the bytes below.
  for (const Case& c : cases) EXPECT_EQ(c.written, c.expected.size());
  CSMDIMessage::BuildDeleteSample(buffer.data(), 9);
  EXPECT_EQ(std::vector<UInt8>(buffer.begin(), buffer.begin() + 14), Sim::Message(0x0124, 0, {0, 0, 9}));
  CSMDIMessage::BuildBeginTransfer(buffer.data(), 5, 4096);
  EXPECT_EQ(std::vector<UInt8>(buffer.begin(), buffer.begin() + 17), Sim::Message(0x0122, 0, {0, 0, 5, 0, 0x10, 0}));

  // A value other than zero, since the buffer starts as zeros and data that was not copied would
  // otherwise go unnoticed.
  std::vector<unsigned char> data(4096, 0xA5);
  // 11 header bytes, 3 of packet number and 4096 of data make 4110.
  EXPECT_EQ(CSMDIMessage::BuildDataPck(buffer.data(), 3, data.data(), 4096), 4110u);
  // The announced length covers all that follows the 11 bytes, the packet number included: 3 +
  // 4096 = 4099.
  EXPECT_EQ(CSMDIMessage::GetBytes(&buffer[8], 3), 4099u);
  EXPECT_EQ(CSMDIMessage::GetBytes(&buffer[11], 3), 3u);
  EXPECT_EQ(buffer[14], 0xA5);
  // The data starts at 14, so its last byte is at 14 + 4096 - 1 = 4109.
  EXPECT_EQ(buffer[4109], 0xA5);
}

TEST(CSMDIMessageTest, ASampleHeaderForASixteenCharacterNameIsFiftyThreeBytesAndReadsBack) {
  std::vector<unsigned char> buffer(CSMDIMessage::kBufferLength);
  const UInt32 written = CSMDIMessage::BuildSampleHeader(buffer.data(), 4321, 24, 2, 22675, 100000, 10, 90000, 0, 61,
                                                         512, 16, "ABCDEFGHIJKLMNOP");
  // 11 header bytes, 26 of fixed fields and 16 of name. The announced 42 is the 26 and the 16
  // together.
  EXPECT_EQ(written, 53u);
  EXPECT_EQ(CSMDIMessage::GetBytes(&buffer[8], 3), 42u);
  UInt32 number = 0, period = 0, length = 0, start = 0, end = 0;
  // The control starts at 9 because the value expected back is 0; starting at 0 it would pass even
  // if the parser never wrote it.
  UInt8 bits = 0, channels = 0, control = 9;
  UInt16 pitch = 0, fraction = 0;
  unsigned char name[256] = {};
  EXPECT_EQ(CSMDIMessage::GetSampleHeader(buffer.data(), &number, &bits, &channels, &period, &length, &start, &end,
                                          &control, &pitch, &fraction, name),
            0);
  EXPECT_EQ(number, 4321u);
  EXPECT_EQ(bits, 24);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(period, 22675u);
  EXPECT_EQ(length, 100000u);
  EXPECT_EQ(start, 10u);
  EXPECT_EQ(end, 90000u);
  EXPECT_EQ(control, 0);
  EXPECT_EQ(pitch, 61);
  EXPECT_EQ(fraction, 512);
  // The name comes back as a Pascal string, its length in the first byte and the characters after
  // it.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "ABCDEFGHIJKLMNOP");
  // A shorter name is padded with spaces to 16.
  CSMDIMessage::BuildSampleHeader(buffer.data(), 1, 16, 1, 1, 1, 0, 0, 0x7F, 60, 0, 3, "ABC");
  // The name field starts at 37, which is 11 + 26, so these 16 bytes run to the end of the 53.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&buffer[37]), 16), "ABC             ");
}

TEST(CSMDIMessageTest, GetDataPckLengthTakesOnlyAnAcknowledgeOfSixBytes) {
  // Starts at a value no case expects, so a length that was not written shows.
  UInt32 length = 99;
  auto ack = Sim::Message(0x0122, 1, {0, 0, 1, 0, 0x40, 0});
  EXPECT_EQ(CSMDIMessage::GetDataPckLength(ack.data(), &length), 0);
  EXPECT_EQ(length, 16384u);
  // The body is the same valid six bytes each time, so the announced length alone makes the parser
  // refuse it.
  for (UInt32 announced : {0u, 3u, 5u, 7u}) {
    auto odd = Sim::LyingMessage(0x0122, 1, announced, {0, 0, 1, 0, 0x40, 0});
    length = 99;
    EXPECT_EQ(CSMDIMessage::GetDataPckLength(odd.data(), &length), -1) << announced;
    // A refused message also sets the length to 0, so a caller that overlooks the result does not
    // go on with an old value.
    EXPECT_EQ(length, 0u);
  }
}

TEST(CSMDIMessageTest, AnAnswerIsReadAsItsHeaderThenWhole) {
  std::vector<unsigned char> request(CSMDIMessage::kBufferLength), reply(CSMDIMessage::kBufferLength);
  const UInt32 length = CSMDIMessage::BuildSendNext(request.data(), 0);
  struct Case {
    const char* what;
    std::vector<UInt8> answer;
    SInt16 result;
    UInt32 replyLength;
    std::vector<UInt32> receives;
  };
  // The last two numbers of a row are the reply length reported and the sizes asked for. A
  // send-next is read as 11 + 3 = 14 although it announces 4. The last row announces 100, so 111
  // bytes are asked for and reported, but only 16 arrive and the answer is bad.
  const Case cases[] = {
      {"header alone", Sim::Message(0x0100, 0), 0, 11, {11}},
      {"a body", Sim::Message(0x0121, 0, std::vector<UInt8>(42, 1)), 0, 53, {11, 53}},
      {"send-next announcing 4", Sim::LyingMessage(0x0103, 0, 4, {0, 0, 1, 0}), 0, 14, {11, 14}},
      {"more than the buffer holds", Sim::LyingMessage(0x0110, 0, 16388), kSMDIBadAnswer, 11, {11}},
      {"announced more than came", Sim::LyingMessage(0x0110, 0, 100, {0, 0, 0, 1, 2}), kSMDIBadAnswer, 111, {11, 111}},
  };
  for (const Case& c : cases) {
    // A new message for each row, so neither an answer left unread nor the command log carries
    // over.
    ScriptedMessage message;
    message.answers.push_back(c.answer);
    UInt32 replyLength = 0;
    EXPECT_EQ(message.SMSendData(request.data(), reply.data(), length, &replyLength), c.result) << c.what;
    EXPECT_EQ(replyLength, c.replyLength) << c.what;
    std::vector<UInt32> receives;
    for (const auto& command : message.commands)
      if (command.opcode == 0x08) receives.push_back(command.length);
    EXPECT_EQ(receives, c.receives) << c.what;
  }
}

TEST(CSMDIMessageTest, ASendFailingShortIsSentOnceMoreAndTwiceEndsWithoutAnAnswer) {
  std::vector<unsigned char> request(CSMDIMessage::kBufferLength), reply(CSMDIMessage::kBufferLength);
  const UInt32 length = CSMDIMessage::BuildEndProc(request.data());
  {
    ScriptedMessage message;
    // One failure only: the repeated SEND finds the script empty, succeeds, and the acknowledge is
    // read.
    message.sendResults = {-7918};
    message.answers.push_back(Sim::Message(0x0100, 0));
    UInt32 replyLength = 0;
    EXPECT_EQ(message.SMSendData(request.data(), reply.data(), length, &replyLength), 0);
    EXPECT_EQ(message.Sends(), 2u);
    EXPECT_EQ(CSMDIMessage::CheckMessage(reply.data()), kSMDIAck);
  }
  {
    ScriptedMessage message;
    // The second failure ends the exchange. The queued acknowledge is not asked for, and the reply
    // length is still the 11 bytes of a header.
    message.sendResults = {-7918, -7918};
    message.answers.push_back(Sim::Message(0x0100, 0));
    UInt32 replyLength = 0;
    EXPECT_EQ(message.SMSendData(request.data(), reply.data(), length, &replyLength), -7918);
    EXPECT_EQ(message.Sends(), 2u);
    EXPECT_EQ(message.Receives(), 0u);
    EXPECT_EQ(replyLength, 11u);
  }
  {
    // A failed first RECEIVE leaves sense data in the reply, which is no message.
    ScriptedMessage message;
    message.receiveResults = {-10203};
    UInt32 replyLength = 0;
    // The first block left an acknowledge in this shared buffer, and CheckMessage would still
    // recognise it.
    std::fill(reply.begin(), reply.end(), 0);
    EXPECT_EQ(message.SMSendData(request.data(), reply.data(), length, &replyLength), -10203);
    EXPECT_EQ(replyLength, 11u);
    EXPECT_EQ(CSMDIMessage::CheckMessage(reply.data()), -1);
  }
}

TEST(CSMDIMessageTest, AnswersOfAKnownLengthAreWholeWhenAllTheyAnnounceArrived) {
  std::vector<unsigned char> request(CSMDIMessage::kBufferLength), reply(CSMDIMessage::kBufferLength);
  const UInt32 length = CSMDIMessage::BuildSendNext(request.data(), 0);
  {
    ScriptedMessage message;
    message.answers.push_back(Sim::Message(0x0110, 0, std::vector<UInt8>(103, 7)));  // 100 data bytes of 4096
    EXPECT_EQ(message.SMGetSampleData(request.data(), reply.data(), length, 4096 + 14), 0);
    // The whole 4096 + 14 is asked for in one command, although the answer has only 11 + 103 = 114
    // bytes.
    EXPECT_EQ(message.commands.back().length, 4110u);
  }
  {
    ScriptedMessage message;
    message.answers.push_back(Sim::Message(0x0110, 0, std::vector<UInt8>(103, 7)));
    // 113 of the 114 bytes arrive, one fewer than announced. That, and not being shorter than the
    // 4110 asked for, makes the answer bad.
    message.shortBy = 1;
    EXPECT_EQ(message.SMGetSampleData(request.data(), reply.data(), length, 4096 + 14), kSMDIBadAnswer);
  }
  {
    ScriptedMessage message;
    // 5000 bytes are announced but 103 follow the header, so the answer is incomplete.
    message.answers.push_back(Sim::LyingMessage(0x0110, 0, 5000, std::vector<UInt8>(103, 7)));
    EXPECT_EQ(message.SMGetSampleData(request.data(), reply.data(), length, 4096 + 14), kSMDIBadAnswer);
  }
}

}  // namespace
}  // namespace tph::test
