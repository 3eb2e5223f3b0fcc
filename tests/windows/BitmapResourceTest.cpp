// Tyx70.dll's panel is drawn from the DLL's own bitmap resources: the
// untouched DLL draws the very file the Linux build draws, and a copy whose
// bitmap 140 (the first digit of the display) was replaced with
// UpdateResource, as a user reskinning the plug-in does, shows the new
// picture there and nothing else changed.
#include "CBitmap.h"
#include "Win32Api.h"

#include "FileContents.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kDigit1 = 140;
// Where the panel shows the first digit's frame.
constexpr int32_t kDigitLeft = 511, kDigitTop = 32;
constexpr uint8_t kSkin[3] = {20, 200, 90}; // red, green, blue

std::string windowsPath(const char* path)
{
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full) : std::string(path);
}

struct BitmapSize {
    int32_t width = 0, height = 0;
    WORD language = 0;
};

BOOL CALLBACK takeLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR found)
{
    reinterpret_cast<BitmapSize*>(found)->language = language;
    return FALSE;
}

// The size and language of the DLL's bitmap `id`, read from its resources.
BitmapSize bitmapIn(const std::string& dll, int id)
{
    BitmapSize size;
    HMODULE module = LoadLibraryExA(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return size;
    if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2))) {
        const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module, found)));
        size.width = header->biWidth;
        size.height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
        EnumResourceLanguagesA(module, MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(id), takeLanguage,
                               reinterpret_cast<LONG_PTR>(&size));
    }
    FreeLibrary(module);
    return size;
}

// A plain 24-bit bitmap of one colour, as a paint program saves one.
std::vector<uint8_t> solidDib(int32_t width, int32_t height)
{
    const size_t stride = (3 * static_cast<size_t>(width) + 3) / 4 * 4;
    std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + stride * height, 0);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    std::memcpy(dib.data(), &header, sizeof header);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = dib.data() + sizeof header + stride * y + 3 * x;
            p[0] = kSkin[2], p[1] = kSkin[1], p[2] = kSkin[0];
        }
    return dib;
}

struct BitmapResourceTest : ::testing::Test {
    tyx::test::TempFolder scratch{"tyx-reskin"};
    fs::path folder = scratch.path();
    const std::string tool = windowsPath(TYX_RENDER_EXE);
    const std::string dll = windowsPath(TYX70_DLL);

    // The tool's screenshot of `plugin`'s panel: the PNG file's bytes.
    std::vector<uint8_t> screenshot(const std::string& plugin, const char* name, const std::string& options = "")
    {
        const std::string file = (folder / name).string();
        std::string command =
            "\"" + tool + "\" -q --plugin \"" + plugin + "\" " + options + " --screenshot \"" + file + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessA(tool.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
            return {};
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        return tyx::test::readBytes(file);
    }
};

} // namespace

TEST_F(BitmapResourceTest, TheUntouchedDllDrawsTheLinuxPanelByteForByte)
{
    const std::vector<uint8_t> expected = tyx::test::readBytes(windowsPath(TYX_SCREENSHOT_GOLDEN));
    ASSERT_FALSE(expected.empty());
    const std::vector<uint8_t> shot = screenshot(dll, "start.png");
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(shot == expected) << "the panel differs from the Linux build's " << TYX_SCREENSHOT_GOLDEN;
}

// At 150 and 200 % the DLL draws from its bitmap resources id + 10000 and
// id + 20000: the same files as the Linux build's tool writes.
TEST_F(BitmapResourceTest, TheUntouchedDllDrawsTheLinuxPanelAtEveryScale)
{
    for (const char* scale : {"150", "200"}) {
        SCOPED_TRACE(scale);
        const std::string golden = std::string(TYX_GOLDEN_DIR) + "/screenshot-start-" + scale + ".png";
        const std::vector<uint8_t> expected = tyx::test::readBytes(windowsPath(golden.c_str()));
        ASSERT_FALSE(expected.empty()) << golden;
        const std::vector<uint8_t> shot = screenshot(dll, "scaled.png", std::string("--scale ") + scale);
        ASSERT_FALSE(shot.empty());
        EXPECT_TRUE(shot == expected) << "the panel differs from the Linux build's " << golden;
    }
}

TEST_F(BitmapResourceTest, ABitmapReplacedInTheDllIsWhatThePanelShows)
{
    const BitmapSize digit = bitmapIn(dll, kDigit1);
    ASSERT_GT(digit.width, 0) << "Tyx70.dll has no bitmap resource " << kDigit1;
    const std::string reskinned = (folder / "Tyx70-reskinned.dll").string();
    ASSERT_TRUE(CopyFileA(dll.c_str(), reskinned.c_str(), FALSE));
    std::vector<uint8_t> dib = solidDib(digit.width, digit.height);
    HANDLE update = BeginUpdateResourceA(reskinned.c_str(), FALSE);
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(UpdateResourceA(update, MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(kDigit1), digit.language, dib.data(),
                                static_cast<DWORD>(dib.size())));
    ASSERT_TRUE(EndUpdateResourceA(update, FALSE));

    const std::vector<uint8_t> before = screenshot(dll, "before.png");
    const std::vector<uint8_t> after = screenshot(reskinned, "after.png");
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    const CBitmap original(before.data(), before.size());
    const CBitmap skinned(after.data(), after.size());
    ASSERT_EQ(skinned.getWidth(), original.getWidth());
    ASSERT_EQ(skinned.getHeight(), original.getHeight());
    // The digit's frame (its width, a twelfth of its height) is the new
    // colour; every other pixel is as before.
    const CRect frame(kDigitLeft, kDigitTop, kDigitLeft + digit.width, kDigitTop + digit.height / 12);
    int32_t skin = 0, changedElsewhere = 0;
    for (int32_t y = 0; y < original.getHeight(); ++y)
        for (int32_t x = 0; x < original.getWidth(); ++x) {
            const uint8_t* a = original.getPixels().pixel(x, y);
            const uint8_t* b = skinned.getPixels().pixel(x, y);
            if (frame.pointInside(CPoint(x, y)))
                skin += b[0] == kSkin[0] && b[1] == kSkin[1] && b[2] == kSkin[2];
            else
                changedElsewhere += std::memcmp(a, b, 4) != 0;
        }
    EXPECT_EQ(skin, frame.width() * frame.height());
    EXPECT_EQ(changedElsewhere, 0);
}
