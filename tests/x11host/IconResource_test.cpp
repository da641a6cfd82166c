/*
 * Supplies the embedded-resource table through NorvaneEmbeddedResources and checks
 * LoadIconResource against it. The test fills entry 101 with a PNG saved from a drawn bitmap,
 * fills 102 with bytes that only start like one, and has no entry 103.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Canvas.h"
#include "platform/IconResource.h"
#include "platform/Resources.h"
#include "tests/support/Sandbox.h"

namespace {

// Kept at namespace scope because the table's entries point into these buffers once the test fills
// them.
std::string g_icon;
std::string g_broken = "\x89PNG not really";
// Entries start with no data and are filled by the test; the entry with a null type ends the
// table.
platform::EmbeddedResource g_resources[] = {
    {L"ICON", 101, nullptr, nullptr},
    {L"ICON", 102, nullptr, nullptr},
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace

extern "C" const platform::EmbeddedResource* NorvaneEmbeddedResources() {
    return g_resources;
}

namespace {

TEST(IconResource, DecodesTheEmbeddedPng) {
    testsupport::CTempDir dir;
    std::unique_ptr<platform::CBitmap> pSource = platform::CBitmap::Create(24, 16);
    {
        platform::CCanvas canvas(*pSource);
        canvas.FillRect(RECT{0, 0, 24, 16}, 0xFF2060A0);
    }
    ASSERT_TRUE(pSource->SavePng(dir.File("icon.png")));
    g_icon = testsupport::ReadWholeFile(dir.File("icon.png"));
    g_resources[0].pBegin = reinterpret_cast<const std::uint8_t*>(g_icon.data());
    g_resources[0].pEnd = g_resources[0].pBegin + g_icon.size();
    g_resources[1].pBegin = reinterpret_cast<const std::uint8_t*>(g_broken.data());
    g_resources[1].pEnd = g_resources[1].pBegin + g_broken.size();

    std::unique_ptr<platform::CBitmap> pIcon = platform::LoadIconResource(101);
    ASSERT_NE(pIcon, nullptr);
    EXPECT_EQ(pIcon->Width(), 24);
    EXPECT_EQ(pIcon->Height(), 16);
    EXPECT_EQ(pIcon->GetPixel(5, 5), 0xFF2060A0u);
    EXPECT_EQ(platform::LoadIconResource(102), nullptr);
    EXPECT_EQ(platform::LoadIconResource(103), nullptr);
}

}  // namespace
