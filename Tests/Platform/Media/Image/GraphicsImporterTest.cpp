// Graphics importers: image files of each kind read into an offscreen world as bytes A, R, G, B (then made a
// CGImage as the views do), and the failures: a missing file, a file no reader takes, an image past the
// readers' limit, a world too small; and the fuzzer's seeds and kept inputs through its entry.
#include <gtest/gtest.h>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "Files/Files.h"
#include "Media/Image/ImageCompression.h"
#include "Platform/Media/Image/Fuzz/FuzzEntries.h"
#include "Support/FuzzInputs.h"
#include "Support/ImageFiles.h"
#include "Support/TestEnvironment.h"
#include "System/MacErrors.h"
#include "Toolbox/CGImage.h"
#include "Toolbox/QuickDraw.h"

namespace {

// A 1 x 1 GIF: its one pixel the first colour of its table, red.
const QByteArray kGIF("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
                      "D\x01\x00;",
                      35);

class GraphicsImporterTest : public ::testing::Test {
protected:
  std::string Write(const char* inName, const QByteArray& inBytes) {
    const QString path = mFolder.filePath(QString::fromLatin1(inName));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(inBytes);
    file.close();
    return path.toStdString();
  }
  std::string Save(const char* inName, const QImage& inImage, const char* inFormat) {
    const QString path = mFolder.filePath(QString::fromLatin1(inName));
    EXPECT_TRUE(inImage.save(path, inFormat));
    return path.toStdString();
  }

  static FSSpec SpecOf(const std::string& inPath) {
    FSRef ref{};
    FSSpec spec{};
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr), noErr);
    EXPECT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
    return spec;
  }

  // The views' path: an importer, its bounds, a buffer and a world over it, the drawing: the pixels.
  static OSStatus Import(const FSSpec& inSpec, std::vector<UInt8>* outPixels, Rect* outBounds) {
    GraphicsImportComponent importer = nullptr;
    if (OSErr err = GetGraphicsImporterForFile(&inSpec, &importer); err != noErr) return err;
    Rect bounds{};
    GraphicsImportGetNaturalBounds(importer, &bounds);
    const SInt32 rowBytes = (bounds.right - bounds.left) * 4;
    outPixels->assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(bounds.bottom - bounds.top), 0);
    GWorldPtr world = nullptr;
    OSStatus status = NewGWorldFromPtr(&world, k32ARGBPixelFormat, &bounds, nullptr, nullptr, 0,
                                       reinterpret_cast<Ptr>(outPixels->data()), rowBytes);
    if (status == noErr) {
      GraphicsImportSetGWorld(importer, world, GetGWorldDevice(world));
      status = GraphicsImportDraw(importer);
      DisposeGWorld(world);
    }
    CloseComponent(importer);
    *outBounds = bounds;
    return status;
  }

  QTemporaryDir mFolder;
};

TEST_F(GraphicsImporterTest, EachKindOfFileArrivesAsARGBBytes) {
  // Two bands of 8 rows (JPEG's blocks), so that the lossy format keeps them too.
  QImage picture(16, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) picture.setPixelColor(x, y, y < 8 ? QColor(40, 90, 200) : QColor(180, 200, 120));
  }
  struct Case {
    const char* what;
    std::string path;
    int width;
    int height;
    bool exact;  // lossless
  };
  const Case cases[] = {
      {"PNG", Save("picture.png", picture, "PNG"), 16, 16, true},
      {"BMP", Save("picture.bmp", picture, "BMP"), 16, 16, true},
      {"JPEG", Save("picture.jpg", picture, "JPEG"), 16, 16, false},
      {"GIF", Write("dot.gif", kGIF), 1, 1, true},
  };
  for (const Case& c : cases) {
    std::vector<UInt8> pixels;
    Rect bounds{};
    ASSERT_EQ(Import(SpecOf(c.path), &pixels, &bounds), noErr) << c.what;
    EXPECT_EQ(bounds.right, c.width) << c.what;
    EXPECT_EQ(bounds.bottom, c.height) << c.what;
    EXPECT_EQ(pixels[0], 0xFF) << c.what << ": alpha first";
    if (c.width == 1) {
      EXPECT_EQ(pixels[1], 0xFF) << c.what;  // red
      EXPECT_EQ(pixels[2], 0x00) << c.what;
      continue;
    }
    // The top band, then the bottom one: the rows in order.
    const int tolerance = c.exact ? 0 : 8;
    const size_t top = (2 * 16 + 4) * 4;
    const size_t bottom = (12 * 16 + 4) * 4;
    EXPECT_NEAR(pixels[top + 1], 40, tolerance) << c.what;
    EXPECT_NEAR(pixels[top + 3], 200, tolerance) << c.what;
    EXPECT_NEAR(pixels[bottom + 1], 180, tolerance) << c.what;
    EXPECT_NEAR(pixels[bottom + 3], 120, tolerance) << c.what;
    // The views then make an image of the bytes.
    CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, pixels.data(), pixels.size(), nullptr);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGImageRef image = CGImageCreate(16, 16, 8, 32, 64, space, kCGImageAlphaFirst, provider, nullptr, false, 0);
    EXPECT_NE(image, nullptr) << c.what;
    CGImageRelease(image);
    CGColorSpaceRelease(space);
    CGDataProviderRelease(provider);
  }
}

TEST_F(GraphicsImporterTest, FailuresComeWithTheirCodes) {
  QImage dot(1, 1, QImage::Format_ARGB32);
  dot.fill(Qt::blue);
  const std::string gone = Save("gone.png", dot, "PNG");
  const FSSpec goneSpec = SpecOf(gone);
  QFile::remove(QString::fromStdString(gone));
  const FSSpec text = SpecOf(Write("notes.txt", QByteArray("plain text, no image at all")));
  const FSSpec huge = SpecOf(Write("huge.png", QByteArray::fromStdString(tph::test::PNGClaimingSize(60000, 60000))));
  struct Case {
    const char* what;
    FSSpec spec;
    OSErr status;
  };
  const Case cases[] = {
      {"a missing file", goneSpec, fnfErr},
      {"a file no reader takes", text, cantFindHandler},
      {"an image past the readers' limit", huge, memFullErr},
  };
  for (const Case& c : cases) {
    GraphicsImportComponent importer = reinterpret_cast<GraphicsImportComponent>(1);
    EXPECT_EQ(GetGraphicsImporterForFile(&c.spec, &importer), c.status) << c.what;
    EXPECT_EQ(importer, nullptr) << c.what;
  }
  GraphicsImportComponent importer = nullptr;
  EXPECT_EQ(GetGraphicsImporterForFile(nullptr, &importer), paramErr);
  // Drawing without a world.
  ASSERT_EQ(GetGraphicsImporterForFile(&text, &importer), cantFindHandler);
  const FSSpec dotSpec = SpecOf(Save("dot.png", dot, "PNG"));
  ASSERT_EQ(GetGraphicsImporterForFile(&dotSpec, &importer), noErr);
  EXPECT_EQ(GraphicsImportDraw(importer), paramErr);
  CloseComponent(importer);
  EXPECT_EQ(GraphicsImportDraw(importer), badComponentInstance);
}

// The seeds are images the importers take, but for the two headers that claim sizes past the limits.
TEST_F(GraphicsImporterTest, TheFuzzersSeedsAndKeptInputsKeepItsInvariants) {
  const std::string fixtures = tph::test::SourceDir() + "/Tests/Platform/Media/Image/Fixtures/Fuzz";
  for (const std::string& path : tph::test::FilesIn({fixtures + "/imagefiles"})) {
    const bool past = path.find("past-the-limit") != std::string::npos;
    const bool wide = path.find("wider-than-quickdraw") != std::string::npos;
    const FSSpec spec = SpecOf(path);
    GraphicsImportComponent importer = nullptr;
    EXPECT_EQ(GetGraphicsImporterForFile(&spec, &importer), past ? OSErr(memFullErr) : wide ? OSErr(paramErr) : OSErr(noErr)) << path;
    if (importer != nullptr) CloseComponent(importer);
  }
  const std::vector<std::string> inputs = tph::test::FuzzInputsOf(fixtures, "imagefiles");
  EXPECT_FALSE(inputs.empty());
  for (const std::string& path : inputs) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> bytes = tph::test::BytesOf(path);
    tph::fuzz::ImportImageFile(bytes.data(), bytes.size(), mFolder.path().toStdString());
  }
}

}  // namespace
