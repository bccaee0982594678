// The AIFF movie-export component, the conversions of a movie's sound into files, the export chooser and
// the progress of conversions.
#include <cmath>
#include <cstring>
#include <mutex>

#include "Media/MediaUIHooks.h"
#include "Media/Movies.h"
#include "Media/src/ExportFormats.h"
#include "Media/src/MovieRecords.h"
#include "Media/src/TargetFile.h"
#include "Media/src/Writers.h"

using namespace platform::media;

namespace {

// Turns the sound of a movie into a file. ConvertMovieToFile takes one of two routes: an output
// spec makes an import job through PrepareImport, while the dialog flag without a spec asks for a
// choice through PrepareExport. Both fill a Conversion, which Run carries out from demuxer to
// committed target, with ConversionProgress reporting and passing on cancellation. The AIFF
// exporter component converts nothing itself: it carries the channels and rate that
// MovieExportSetSampleDescription stored, so that call has to come before the conversion. The
// hooks and the test state are shared by the conversions.
MovieUIHooks* sHooks = nullptr;

// An open AIFF exporter: the channels and rate of its output once a sound description set them.
class AIFFMovieExporter : public platform::components::ComponentImplementation {
public:
  // While false, PrepareImport ignores the two fields below and keeps the channels and rate of the
  // movie's sound.
  bool described = false;
  int channels = 0;
  // 16.16 fixed point, kept as the caller gave it. PrepareImport reads 0 and 0xFFFFFFFF as a
  // request for the movie's largest rate.
  UnsignedFixed rate = 0;
};

// What one conversion writes where.
struct Conversion {
  MovieConversionKind kind = MovieConversionKind::kImport;
  FSRef folder{};
  std::string name;
  OSType fileType = 0;
  OSType creator = 0;
  // Selects which of the next two fields counts: Run hands pcmFormat to a PcmWriter when true,
  // encoder to an EncoderWriter when false.
  bool pcm = true;
  PcmFormat pcmFormat;
  EncoderSpec encoder;
};

// The movie's progress procedure around one conversion: none, the default (the hooks and the test
// controls), or the caller's own.
class ConversionProgress {
public:
  ConversionProgress(OpaqueMovie& ioMovie, MovieConversionKind inKind) : mMovie(ioMovie), mKind(inKind) {}

  // mBegun is set before the caller's procedure runs, so End still sends the close message when
  // the procedure refuses the open one.
  OSErr Begin() {
    if (IsDefault()) {
      if (sHooks != nullptr) sHooks->ProgressBegin(mKind, mMovie.name);
      mBegun = true;
      return noErr;
    }
    mBegun = true;
    return Call(movieProgressOpen, 0);
  }

  OSErr Report(float inFraction) {
    // Without a procedure nothing is reported, to the hooks and the test list either, and the
    // conversion cannot be cancelled from here.
    if (mMovie.progress == nullptr) return noErr;
    if (IsDefault()) {
      MediaTestState& test = TestState();
      // The fraction is recorded before the cancel test, so the list ends with the one that
      // cancelled.
      test.progress.push_back(inFraction);
      // A negative cancelAt never cancels. With 0.5, reports of 0.2 and 0.4 pass and the first one
      // at or above 0.5 stops, before the hooks hear of it.
      if (test.cancelAt >= 0 && inFraction >= test.cancelAt) return userCanceledErr;
      if (sHooks != nullptr && !sHooks->Progress(inFraction)) return userCanceledErr;
      return noErr;
    }
    return Call(movieProgressUpdatePercent, inFraction);
  }

  void End() {
    if (!mBegun) return;
    // Cleared first, so the destructor does nothing after Run has called End, and still closes the
    // progress if Run did not get that far.
    mBegun = false;
    if (IsDefault()) {
      if (sHooks != nullptr) sHooks->ProgressEnd();
      return;
    }
    Call(movieProgressClose, 1);
  }

  ~ConversionProgress() { End(); }

private:
  bool IsDefault() const { return mMovie.progress == DefaultMovieProgressUPP(); }

  OSErr Call(SInt16 inMessage, float inFraction) {
    if (mMovie.progress == nullptr) return noErr;
    // The procedure takes 16.16 fixed point: 0.25 becomes 16384 and 1 becomes 65536.
    const Fixed done = Fixed(std::lround(double(inFraction) * 65536.0));
    // Whatever error the procedure returns, the conversion sees progressProcAborted; a cancel in
    // the default progress gives userCanceledErr instead.
    return mMovie.progress(&mMovie, inMessage, progressOpExportMovie, done, mMovie.refcon) == noErr
               ? OSErr{noErr}
               : OSErr{progressProcAborted};
  }

  OpaqueMovie& mMovie;
  const MovieConversionKind mKind;
  bool mBegun = false;
};

// Runs one prepared job. The demuxer is taken before the target is created, so a movie that cannot
// be read again makes no target. A failure in any later step skips the remaining ones and returns
// without Commit.
OSErr Run(OpaqueMovie& ioMovie, const OpaqueMedia& inSound, const Conversion& inConversion) {
  std::unique_ptr<Demuxer> demuxer;
  if (const OSErr err = TakeDemuxer(ioMovie, &demuxer); err != noErr) return err;
  TargetFile target;
  if (const OSErr err = target.Create(inConversion.folder, inConversion.name); err != noErr) return err;
  std::unique_ptr<SampleWriter> writer;
  OSErr err = noErr;
  if (inConversion.pcm) {
    auto pcm = std::make_unique<PcmWriter>();
    err = pcm->Begin(target.Fork(), inConversion.pcmFormat);
    writer = std::move(pcm);
  } else {
    auto coded = std::make_unique<EncoderWriter>();
    err = coded->Begin(target.Fork(), inConversion.encoder);
    writer = std::move(coded);
  }
  // Made after the writer's Begin, so a writer that fails to start opens no progress.
  ConversionProgress progress(ioMovie, inConversion.kind);
  if (err == noErr) err = progress.Begin();
  if (err == noErr) {
    err = DecodeStream(*demuxer, inSound.stream, *writer, [&](float inFraction) { return progress.Report(inFraction); });
  }
  // Reported before Finish, so a cancel at 100 percent still prevents the commit.
  if (err == noErr) err = progress.Report(1.0f);
  if (err == noErr) err = writer->Finish();
  progress.End();
  // The writer was given the target's fork, so it goes before Commit takes over the target.
  writer.reset();
  demuxer.reset();
  if (err != noErr) return err;
  return target.Commit(inConversion.fileType, inConversion.creator);
}

// Drops the last extension: "a.b.mp3" gives "a.b". A name whose only dot comes first, such as
// ".hidden", stays whole rather than becoming empty.
std::string Stem(const std::string& inName) {
  const size_t dot = inName.rfind('.');
  return dot == std::string::npos || dot == 0 ? inName : inName.substr(0, dot);
}

// The export's destination, format and settings: the scripted choice, else the hooks'.
OSErr ChooseExport(const OpaqueMovie& inMovie, const OpaqueMedia& inSound, MovieExportChoice* outChoice,
                   const ExportFormatInfo** outFormat) {
  MovieExportOffer offer;
  for (const ExportFormatInfo& info : ExportFormats()) {
    if (IsOffered(info)) offer.formats.push_back(info.offer);
  }
  offer.defaultName = Stem(inMovie.name);
  offer.defaultFolder = inMovie.folder;
  offer.channels = UInt32(inSound.channels);
  offer.sampleRate = UInt32(inSound.rate);
  MediaTestState& test = TestState();
  // Stored before the choice is made, so the offer can be inspected even when the export is
  // cancelled.
  test.lastOffer = offer;
  if (test.hasChoice) {
    *outChoice = test.choice;
    // A scripted choice serves one export; the next one goes to the hooks unless a new choice is
    // set.
    test.hasChoice = false;
  } else if (sHooks == nullptr || !sHooks->ChooseExport(offer, *outChoice)) {
    return userCanceledErr;
  }
  // The choice has to be one of the formats just offered. A known format that IsOffered turned
  // down ends in paramErr.
  for (const MovieExportFormat& offered : offer.formats) {
    if (offered.format == outChoice->format) {
      *outFormat = FindExportFormat(offered.format);
      return noErr;
    }
  }
  return paramErr;
}

// Fills the job from the chosen format. On an error the job may be partly filled and must not be
// run.
OSErr PrepareExport(const OpaqueMovie& inMovie, const OpaqueMedia& inSound, OSType inCreator, Conversion* outJob) {
  MovieExportChoice choice;
  const ExportFormatInfo* format = nullptr;
  if (const OSErr err = ChooseExport(inMovie, inSound, &choice, &format); err != noErr) return err;
  if (const OSErr err = TargetOfPath(choice.path, &outJob->folder, &outJob->name); err != noErr) return err;
  outJob->kind = MovieConversionKind::kExport;
  if (format->pcm) {
    outJob->pcm = true;
    outJob->pcmFormat = PcmFormat{format->layout, UInt32(inSound.channels), UInt32(inSound.rate)};
    outJob->fileType = format->fileType;
    outJob->creator = inCreator;
    // PCM keeps the sound's own channels and rate, so a sound with 0 for either is refused here.
    return CheckPcmFormat(outJob->pcmFormat);
  }
  outJob->pcm = false;
  EncoderSpec& spec = outJob->encoder;
  spec.encoder = EncoderOf(*format);
  spec.muxer = MuxerOf(*format);
  if (spec.encoder == nullptr || spec.muxer == nullptr) return paramErr;
  spec.channels = inSound.channels;
  spec.rate = inSound.rate;
  // Takes both values by pointer, so the encoder may get other channels or another rate than the
  // sound has.
  FitToEncoder(spec.encoder, &spec.channels, &spec.rate);
  // A chosen bit rate of 0 means the format's default; a format without a bit rate gets 0.
  spec.bitRate = format->offer.hasBitRate
                     ? SInt64(choice.settings.bitRate != 0 ? choice.settings.bitRate : format->offer.defaultBitRate)
                     : 0;
  spec.sourceBits = inSound.bits;
  spec.fileName = outJob->name;
  return noErr;
}

// Builds a 16-bit job for a given output spec. File type 0 counts as AIFF, and types other than
// AIFF and WAVE give paramErr. Channels and rate come from the sound unless the exporter has been
// given a description.
OSErr PrepareImport(const OpaqueMovie& inMovie, const OpaqueMedia& inSound, const FSSpec& inOutput,
                    OSType inFileType, OSType inCreator, ComponentInstance inExporter, Conversion* outJob) {
  PcmLayout layout = PcmLayout::kAIFF16;
  if (inFileType == kQTFileTypeWave) {
    layout = PcmLayout::kWAVE16;
  } else if (inFileType != kQTFileTypeAIFF && inFileType != 0) {
    return paramErr;
  }
  int channels = inSound.channels;
  int rate = inSound.rate;
  if (inExporter != nullptr) {
    auto* exporter = platform::components::GetImplementationAs<AIFFMovieExporter>(inExporter);
    if (exporter == nullptr) return paramErr;
    if (exporter->described) {
      channels = exporter->channels;
      // FixedRate saturates to 0xFFFFFFFF from 65536 Hz on, so a description of 96000 Hz sound no
      // longer holds its rate and the movie is asked instead. Other rates round to whole hertz:
      // 0x56EE8BA3, about 22254.55, gives 22255. The 64-bit sum keeps the added half from
      // wrapping.
      rate = exporter->rate == 0 || exporter->rate == 0xFFFFFFFFu ? LargestSoundRate(inMovie)
                                                                 : int((UInt64(exporter->rate) + 0x8000) >> 16);
    }
  }
  if (const OSErr err = TargetOfSpec(inOutput, &outJob->folder, &outJob->name); err != noErr) return err;
  outJob->kind = MovieConversionKind::kImport;
  outJob->pcm = true;
  // Negative values become 0 before the unsigned conversion, which would otherwise turn them into
  // huge counts.
  outJob->pcmFormat = PcmFormat{layout, UInt32(std::max(channels, 0)), UInt32(std::max(rate, 0))};
  outJob->fileType = inFileType != 0 ? inFileType : OSType{kQTFileTypeAIFF};
  outJob->creator = inCreator;
  // A stream that says no rate or no channels cannot be converted.
  return channels > 0 && rate > 0 ? CheckPcmFormat(outJob->pcmFormat) : OSErr{noMovieFound};
}

}  // namespace

namespace platform::media {

void RegisterExportComponents() {
  static std::once_flag sOnce;
  // Both EnterMovies and QuickTimeIsPresent come here, in either order and repeatedly; the flag
  // keeps it to one registration.
  std::call_once(sOnce, [] {
    const ComponentDescription description{MovieExportType, kQTFileTypeAIFF, SoundMediaType, 0, 0};
    platform::components::Register(
        description, "AIFF", [] { return std::make_unique<AIFFMovieExporter>(); },
        "Writes the sound of a movie as a 16-bit AIFF file");
  });
}

MediaTestState& TestState() {
  // Never deleted, so the state stays usable while other statics are destroyed at exit.
  static auto* sState = new MediaTestState;
  return *sState;
}

}  // namespace platform::media

// Keeps the bare pointer without owning it, so the hooks must live until they are replaced. With
// null, an export without a scripted choice counts as cancelled.
void SetMovieUIHooks(MovieUIHooks* inHooks) { sHooks = inHooks; }
MovieUIHooks* GetMovieUIHooks() { return sHooks; }

ComponentResult MovieExportSetSampleDescription(MovieExportComponent ci, SampleDescriptionHandle desc,
                                                OSType mediaType) {
  auto* exporter = platform::components::GetImplementationAs<AIFFMovieExporter>(ci);
  if (exporter == nullptr) return badComponentInstance;
  // The handle's size is checked before the copy below reads a whole SoundDescription from it.
  if (mediaType != SoundMediaType || desc == nullptr || *desc == nullptr ||
      GetHandleSize(reinterpret_cast<Handle>(desc)) < Size(sizeof(SoundDescription))) {
    return paramErr;
  }
  SoundDescription sound;
  std::memcpy(&sound, *desc, sizeof sound);
  if (sound.numChannels < 1) return paramErr;
  // Reached after the checks, so a refused description leaves an earlier one in force.
  exporter->described = true;
  exporter->channels = sound.numChannels;
  exporter->rate = sound.sampleRate;
  return noErr;
}

OSErr ConvertMovieToFile(Movie theMovie, Track, FSSpec* outputFile, OSType fileType, OSType creator, ScriptCode,
                         SInt16* resID, SInt32 flags, ComponentInstance userComp) {
  if (resID != nullptr) *resID = 0;
  OSErr err = noErr;
  if (!IsLive(theMovie)) {
    err = invalidMovie;
  } else if (const OpaqueMedia* sound = DefaultSound(*theMovie); sound == nullptr) {
    err = noMovieFound;
  } else {
    Conversion job;
    // An output file wins over the dialog flag: with both given, no chooser appears.
    if (outputFile != nullptr) {
      err = PrepareImport(*theMovie, *sound, *outputFile, fileType, creator, userComp, &job);
    } else if ((UInt32(flags) & showUserSettingsDialog) != 0) {
      err = PrepareExport(*theMovie, *sound, creator, &job);
    } else {
      err = paramErr;
    }
    if (err == noErr) err = Run(*theMovie, *sound, job);
  }
  // The same result is returned and kept for GetMoviesError, success included.
  SetMoviesError(err);
  return err;
}
