// The entry of every transfer between the program and a hardware sampler: it picks the driver, hands it
// the ports and the sample number of a parameter record, runs the transfer and turns a failure into the
// alert of list 12012. One manager is made (through the engine's maker) for one transfer and deleted
// after it; everything runs on the main thread.
//
// Receiving into a new file: the record with the stored defaults, the system-exclusive manager's ports
// (or two made for the call on the system-exclusive devices), the receive dialog, the defaults stored,
// the save dialog on "MIDI SDS - <number>.aif", a mono 16-bit AIFF file, the receive. A file chosen to be
// replaced is replaced only by a completed receive: the sample is received beside it under the next free
// name and exchanged with it at the end, so that a failed receive keeps the old file and leaves what
// arrived under that name. A file open in the program is refused (23489).
#pragma once

#include <functional>
#include <vector>

#include "AudioEngine/CAudioSample.h"
#include "Core/Objects/CManager.h"

class CMIDIInPort;
class CMIDIOutPort;
class CNetworkTxRxPrms;
class CS760RxTxPrms;
class CXString;
class LArray;
struct SamplerSampleEntry;
struct SCSISamplerKind;

enum : SInt16 { kSamplerAlertList = 12012 };

class CAudioFileNetworkMngr : public CManager, public CSamplerTransfers {
public:
  CAudioFileNetworkMngr();
  ~CAudioFileNetworkMngr() override;

  // The Sample Dump driver with the record's handshaking, ports, number, depth and device ID; the MIDI
  // alert on failure.
  SInt16 DoMidiSDSTx(CAudioFile* inFile, CAudioSelection* inSelection, CMidiSDSRxTxPrms* inPrms) override;
  SInt16 DoMidiSDSRx(CAudioFile* inFile, CMidiSDSRxTxPrms* inPrms) override;
  SInt16 DoMidiSDSRx(FSRef* outFile) override;

  // The alert of a failed MIDI transfer: 10000, 10002, 10001 and 10010 by their items, others by code,
  // else item 4.
  static void ShowMIDIAlert(SInt16 inCode);
  // "MIDI SDS - " and the number, with the extension of an AIFF file.
  static void DefaultReceiveName(UInt16 inSampleNumber, CXString* outName);

  // The receive dialog on the record: true for OK. The sampler exchange's dialog unless a test installs
  // another; answers the one installed before.
  using ReceiveDialog = std::function<bool(CMidiSDSRxTxPrms* ioPrms)>;
  static ReceiveDialog SetReceiveDialog(ReceiveDialog inDialog);
  // Runs a transfer's dialog on the record: 0 for OK, -128 for Cancel; a code the dialog throws (it could
  // not be made) has its alert shown and is the answer.
  static SInt16 RunDialog(const std::function<bool(CMidiSDSRxTxPrms* ioPrms)>& inDialog, CMidiSDSRxTxPrms* ioPrms);

  // The SCSI entries. A probe of the record's kind with its driver: false (after the SCSI alert when
  // asked) when the sampler does not answer.
  virtual bool IsSCSISamplerThere(CSCSIRxTxPrms* inPrms, UInt8 inShowAlert);
  // By the record's kind (a kind without a driver: 0, nothing sent); the SCSI alert on failure.
  SInt16 DoScsiTx(CAudioFile* inFile, CAudioSelection* inSelection, CSCSIRxTxPrms* inPrms) override;
  virtual SInt16 DoScsiRx(CAudioFile* inFile, CSCSIRxTxPrms* inPrms);
  // The list receives: the sampler's samples listed, those the user picks received into new files in a
  // folder the user chooses, one 70-byte record (an FSSpec) in the list for each file made whole.
  SInt16 DoScsiRx(LArray* ioList, SInt16 inKind) override;
  SInt16 DoMidiRolSamplerRx(LArray* ioList, UInt16 inModel) override;
  // The Roland entries (models 10: 0x18, 11 and 12: 0x1E; another: 7); the MIDI alert on failure.
  virtual SInt16 DoMidiRolSamplerRx(CAudioFile* inFile, CMidiRolandRxTxPrms* inPrms);
  SInt16 DoMidiRolSamplerTx(CAudioFile* inFile, CAudioSelection* inSelection, CMidiRolandRxTxPrms* inPrms) override;

  // The samples of the record's sampler for a dialog to pick from: the kind's driver made (kept in the
  // record) and probed (-10200), its list read; a kind without a driver 2397. Nothing shown.
  static SInt16 ListSCSISamples(CSCSIRxTxPrms* ioPrms, std::vector<SamplerSampleEntry>* outSamples);
  // The Roland sampler's directory read into the record (model 7 when it has no byte), as entries with
  // each record's capacity. Nothing shown.
  static SInt16 ListRolandSamples(CMidiRolandRxTxPrms* ioPrms, std::vector<SamplerSampleEntry>* outSamples);
  // The longest name a SCSI kind keeps (0 for a kind without a driver); a Roland record keeps 8.
  static UInt32 NameLengthOfKind(SInt16 inKind);

  // Kinds 2, 3, 4 give SMDI sampler IDs 0, 1, 2; any other 3.
  static SInt16 SamplerID2SMDISamplerID(SInt16 inKind);
  // The Roland model byte of a model code: 0x18, 0x1E, or 0 for none.
  static UInt8 RolandModelByte(UInt16 inModel);
  // The alert of a failed SCSI transfer: -10200 item 5, -10102 item 6, -10202 item 7, -10201 item 8,
  // -128 item 11 (by code in a list receive), others by code, else item 9.
  static void ShowSCSIAlert(SInt16 inCode, bool inListReceive = false);

  // What the list receive's dialog fills: the samples to pick from, the numbers picked, the folder.
  struct ListChoice {
    SInt16 kind = 0;       // the SCSI kind, or the Roland model code
    bool roland = false;
    CNetworkTxRxPrms* prms = nullptr;  // the transfer record (ports, device ID)
    std::vector<SamplerSampleEntry>* samples = nullptr;
    std::vector<UInt32> chosen;
    FSRef folder{};
    bool samplerChanged = false;  // the dialog addressed another sampler: its samples are listed anew
  };
  // The dialog that lists the samples: true for OK. The sampler exchange's dialog unless a test installs
  // another; answers the one installed before. Without one the list receives answer 2394.
  using ListDialog = std::function<bool(ListChoice* ioChoice)>;
  static ListDialog SetListDialog(ListDialog inDialog);

  // The maker the engine calls (CSamplerTransfers::SetMaker).
  static CSamplerTransfers* Make();

  // The ports of a MIDI transfer: the system-exclusive manager's, or two made for it (deleted with this).
  struct Ports {
    Ports() = default;
    ~Ports();
    Ports(const Ports&) = delete;
    Ports& operator=(const Ports&) = delete;
    CMIDIInPort* in = nullptr;
    CMIDIOutPort* out = nullptr;
    bool made = false;
  };
  // "nilP" without a client, without the manager's ports or when ports cannot be made.
  static SInt16 GetTransferPorts(Ports* outPorts);

private:
  // The record's driver of its kind's line (made with the record's address and kept in the record).
  static SInt16 PrepareDriver(const SCSISamplerKind& inKind, CSCSIRxTxPrms* ioPrms);
  // One received sample into a new file in the folder: the file made and, when whole, its record.
  static SInt16 ReceiveIntoFolder(const FSRef& inFolder, const SamplerSampleEntry& inSample, UInt16 inChannels,
                                  const std::function<SInt16(CAudioFile*)>& inReceive, LArray* ioList);
};
