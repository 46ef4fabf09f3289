// lu.so on its own: the test build (carrying the tests' public key) loaded as
// the clock loads it, handed a library element of its own and a local server.
#include "TemporaryHome.h"
#include "TestKey.h"
#include "UpdateServer.h"
#include "VersionRecord.h"
#include "zentavo_companion.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A document element as the clock hands it over.
struct TFakeElement
{
    ZTElement Base;
    std::string Name;
    std::map<std::string, std::string> Attributes;
    std::vector<std::unique_ptr<TFakeElement>> Children;

    explicit TFakeElement(std::string ElementName, std::map<std::string, std::string> Values = {});
    TFakeElement& Add(std::string ElementName, std::map<std::string, std::string> Values = {})
    {
        Children.push_back(std::make_unique<TFakeElement>(std::move(ElementName), std::move(Values)));
        return *Children.back();
    }
};

std::int64_t CopyText(const std::string& Text, char* Buffer, std::size_t Size)
{
    if (Size > 0) {
        const std::size_t Count = std::min(Size - 1, Text.size());
        std::memcpy(Buffer, Text.data(), Count);
        Buffer[Count] = '\0';
    }
    return static_cast<std::int64_t>(Text.size());
}

const TFakeElement& Fake(const ZTElement* Element)
{
    return *reinterpret_cast<const TFakeElement*>(Element);
}

const ZTElementMethods FakeMethods{
    sizeof(ZTElementMethods),
    [](const ZTElement* Self, char* Buffer, std::size_t Size) {
        return CopyText(Fake(Self).Name, Buffer, Size);
    },
    [](const ZTElement* Self, const char* Name, char* Buffer, std::size_t Size) -> std::int64_t {
        const auto Found = Fake(Self).Attributes.find(Name);
        if (Found == Fake(Self).Attributes.end()) {
            CopyText("", Buffer, Size);
            return -1;
        }
        return CopyText(Found->second, Buffer, Size);
    },
    [](const ZTElement* Self) { return static_cast<std::int32_t>(Fake(Self).Children.size()); },
    [](const ZTElement* Self, std::int32_t Index) -> ZTElement* {
        const auto& Children = Fake(Self).Children;
        if (Index < 0 || static_cast<std::size_t>(Index) >= Children.size())
            return nullptr;
        return &Children[static_cast<std::size_t>(Index)]->Base;
    }};

TFakeElement::TFakeElement(std::string ElementName, std::map<std::string, std::string> Values)
    : Base{&FakeMethods}, Name(std::move(ElementName)), Attributes(std::move(Values))
{}

void SetText(ZTShortText& Field, const std::string& Value)
{
    Field.Length = static_cast<std::uint8_t>(Value.size());
    std::memcpy(Field.Characters, Value.data(), Value.size());
}

std::string ReadFile(const fs::path& Path)
{
    std::ifstream File(Path, std::ios::binary);
    std::ostringstream Contents;
    Contents << File.rdbuf();
    return Contents.str();
}

void WriteFile(const fs::path& Path, const std::string& Contents)
{
    std::ofstream(Path, std::ios::binary) << Contents;
}

std::set<std::string> FolderNames()
{
    std::set<std::string> Names;
    for (const auto& Entry : fs::directory_iterator("."))
        Names.insert(Entry.path().filename().string());
    return Names;
}

// A library's worth of bytes that no other test file shares.
std::string Payload(const std::string& Seed)
{
    std::string Bytes;
    for (int Index = 0; Index < 300000; ++Index)
        Bytes += static_cast<char>((Index * 131 + Seed.size() * 17 + Seed[Index % Seed.size()]) & 0xff);
    return Bytes;
}

std::string RunCommand(const std::string& Command)
{
    std::string Output;
    if (FILE* Pipe = popen(Command.c_str(), "r")) {
        char Buffer[512];
        while (std::fgets(Buffer, sizeof Buffer, Pipe))
            Output += Buffer;
        pclose(Pipe);
    }
    return Output;
}

// The value of Name="..." in the signing tool's output.
std::string AttributeOf(const std::string& Element, const std::string& Name)
{
    const std::size_t At = Element.find(" " + Name + "=\"");
    if (At == std::string::npos)
        return {};
    const std::size_t Start = At + Name.size() + 3;
    return Element.substr(Start, Element.find('"', Start) - Start);
}

class LiveUpdateCompanionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const auto& Entry : fs::directory_iterator("."))
            fs::remove_all(Entry.path());
        // What an earlier test staged is no part of this one's past.
        fs::remove_all(std::string(std::getenv("XDG_STATE_HOME")) + "/zentavo-3d");
        FModule = dlopen(ZENTAVO_LU_TEST_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(FModule, nullptr) << dlerror();
        FLiveUpdate = reinterpret_cast<ZTLiveUpdateFunction*>(dlsym(FModule, "LiveUpdate"));
        ASSERT_NE(FLiveUpdate, nullptr);
        WriteFile("weather.so", "the installed weather library");
    }

    void TearDown() override
    {
        if (FModule != nullptr)
            dlclose(FModule);
    }

    void Run(TFakeElement& Library, const ZTUserConnection& Connection = {})
    {
        FLiveUpdate(&Library.Base, Connection);
    }

    // A library element with one child, weather, of these attributes.
    void RunOffer(std::map<std::string, std::string> Attributes)
    {
        TFakeElement Library("library");
        Library.Add("weather", std::move(Attributes));
        Run(Library);
    }

    void* FModule = nullptr;
    ZTLiveUpdateFunction* FLiveUpdate = nullptr;
    TUpdateServer FServer;
};

} // namespace

TEST_F(LiveUpdateCompanionTest, AnUpdateSignedWithTheToolIsStagedBesideTheInstalledLibraryForTheUserAlone)
{
    const std::string Bytes = Payload("weather 2.1");
    FServer.Serve("/weather-2.1.so", Bytes);
    const std::string KeyFile = Zentavo::Testing::MakeScratchFolder("key") + "/publisher.key";
    WriteFile(KeyFile, std::string(TestKeySeed) + "\n");
    WriteFile("candidate.so", Bytes);
    EXPECT_EQ(RunCommand(std::string(ZENTAVO_SIGN_UPDATE) + " public-key " + KeyFile),
              std::string(ZENTAVO_LU_TEST_PUBLIC_KEY) + "\n")
        << "the key pair the test build trusts";
    const std::string Element =
        RunCommand(std::string(ZENTAVO_SIGN_UPDATE) + " sign " + KeyFile + " weather 2.1 " +
                   FServer.Url("/weather-2.1.so") + " candidate.so");
    fs::remove("candidate.so");
    ASSERT_EQ(Element.rfind("<weather url=", 0), 0u) << Element;

    TFakeElement Library("library");
    Library.Add("images");
    Library.Add("weather", {{"url", AttributeOf(Element, "url")},
                            {"sha256", AttributeOf(Element, "sha256")},
                            {"version", AttributeOf(Element, "version")},
                            {"signature", AttributeOf(Element, "signature")}});
    Run(Library);
    EXPECT_EQ(ReadFile("weather.so_"), Bytes);
    EXPECT_EQ(ReadFile("weather.so"), "the installed weather library")
        << "the clock swaps it at its next start";
    EXPECT_EQ(fs::status("weather.so_").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"weather.so", "weather.so_"}))
        << "no temporary file left";
    EXPECT_EQ(FServer.Requests().size(), 1u);
}

TEST_F(LiveUpdateCompanionTest, AnOfferThatIsNotThePublishersOrNotTheFileServedStagesNothing)
{
    const std::string Bytes = Payload("weather 3");
    const std::string Url = FServer.Url("/weather.so");
    FServer.Serve("/weather.so", Bytes);
    struct TCase
    {
        const char* What;
        std::map<std::string, std::string> Attributes;
        bool Fetches;
    };
    std::vector<TCase> Cases{
        {"signed with another key", OfferAttributes("weather", "3", Url, Bytes, OtherKeySeed), false},
        {"signature over another version", OfferAttributes("weather", "3", Url, Bytes, TestKeySeed, "4"),
         false},
        {"signed for another library", OfferAttributes("popup", "3", Url, Bytes), false},
        {"hash of another file, duly signed", OfferAttributes("weather", "3", Url, Bytes + "x"), true},
    };
    auto Forged = OfferAttributes("weather", "3", Url, Bytes);
    Forged["signature"][0] = Forged["signature"][0] == '0' ? '1' : '0';
    Cases.push_back({"one signature digit changed", Forged, false});
    auto NoSignature = OfferAttributes("weather", "3", Url, Bytes);
    NoSignature.erase("signature");
    Cases.push_back({"no signature", NoSignature, false});

    for (const TCase& Case : Cases) {
        const std::size_t Before = FServer.Requests().size();
        RunOffer(Case.Attributes);
        EXPECT_EQ(FolderNames(), std::set<std::string>{"weather.so"}) << Case.What;
        EXPECT_EQ(FServer.Requests().size() - Before, Case.Fetches ? 1u : 0u) << Case.What;
    }
}

TEST_F(LiveUpdateCompanionTest, ATruncatedOrFailedDownloadStagesNothing)
{
    const std::string Bytes = Payload("weather 5");
    FServer.ServeTruncated("/short.so", Bytes.substr(0, Bytes.size() / 2), Bytes.size());
    FServer.Serve("/gone.so", "not here", 404);
    FServer.Serve("/broken.so", Bytes, 500);
    FServer.Serve("/redirect.so", "", 302, "Location: /gone.so\r\n");
    for (const char* Path : {"/short.so", "/gone.so", "/broken.so", "/redirect.so"}) {
        RunOffer(OfferAttributes("weather", "5", FServer.Url(Path), Bytes));
        EXPECT_EQ(FolderNames(), std::set<std::string>{"weather.so"}) << Path;
    }
    EXPECT_EQ(FServer.Requests().size(), 5u) << "each fetched once, the redirect followed";
}

TEST_F(LiveUpdateCompanionTest, ALinkAtTheStagedNameIsNeitherFollowedNorReplaced)
{
    const std::string Bytes = Payload("weather 6");
    FServer.Serve("/weather.so", Bytes);
    const std::string Elsewhere = Zentavo::Testing::MakeScratchFolder("victim");
    WriteFile(Elsewhere + "/file", "someone else's file");
    fs::create_symlink(Elsewhere + "/file", "weather.so_");
    RunOffer(OfferAttributes("weather", "6", FServer.Url("/weather.so"), Bytes));
    EXPECT_EQ(ReadFile(Elsewhere + "/file"), "someone else's file");
    EXPECT_TRUE(fs::is_symlink("weather.so_"));
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"weather.so", "weather.so_"}));

    fs::remove("weather.so_");
    fs::create_symlink(Elsewhere + "/new", "weather.so_");
    RunOffer(OfferAttributes("weather", "6", FServer.Url("/weather.so"), Bytes));
    EXPECT_FALSE(fs::exists(Elsewhere + "/new")) << "a dangling link makes no file either";
    EXPECT_TRUE(fs::is_symlink("weather.so_"));
}

TEST_F(LiveUpdateCompanionTest, TheInstalledOrAlreadyStagedFileIsNotFetchedAgain)
{
    const std::string Bytes = Payload("weather 7");
    FServer.Serve("/weather.so", Bytes);
    const auto Offer = OfferAttributes("weather", "7", FServer.Url("/weather.so"), Bytes);
    WriteFile("weather.so", Bytes);
    RunOffer(Offer);
    EXPECT_EQ(FolderNames(), std::set<std::string>{"weather.so"});
    EXPECT_TRUE(FServer.Requests().empty());

    WriteFile("weather.so", "older");
    RunOffer(Offer);
    EXPECT_EQ(ReadFile("weather.so_"), Bytes);
    RunOffer(Offer);
    EXPECT_EQ(FServer.Requests().size(), 1u) << "staged once";
}

TEST_F(LiveUpdateCompanionTest, ChildrenWithoutADownloadOrWithAnUnsafeNameAreLeftAlone)
{
    const std::string Bytes = Payload("weather 8");
    FServer.Serve("/x.so", Bytes);
    const std::string Url = FServer.Url("/x.so");
    TFakeElement Library("library");
    Library.Add("popup");
    Library.Add("images", {{"note", "nothing to fetch"}});
    const std::string Outside = fs::path(Zentavo::Testing::MakeScratchFolder("outside")).filename().string();
    for (const std::string& Name : {"../" + Outside + "/evil", std::string(".hidden"), std::string("a b")})
        Library.Add(Name, OfferAttributes(Name, "8", Url, Bytes));
    Run(Library);
    EXPECT_EQ(FolderNames(), std::set<std::string>{"weather.so"});
    EXPECT_TRUE(fs::is_empty(fs::path(Zentavo::Testing::TemporaryRoot()) / Outside));
    EXPECT_TRUE(FServer.Requests().empty());
}

TEST_F(LiveUpdateCompanionTest, TheConnectionsProxyAndItsCredentialsCarryTheDownload)
{
    const std::string Bytes = Payload("weather 9");
    FServer.Serve("/weather.so", Bytes);
    FServer.RequireProxyCredentials("maria", "s3cret:x");
    // Nothing listens at port 1: only the proxy can answer for it.
    const auto Offer = OfferAttributes("weather", "9", "http://127.0.0.1:1/weather.so", Bytes);
    ZTUserConnection Connection{};
    SetText(Connection.ProxyServer, "127.0.0.1");
    SetText(Connection.ProxyPort, std::to_string(FServer.Port()));
    SetText(Connection.ProxyUser, "maria");
    SetText(Connection.ProxyPass, "wrong");
    TFakeElement Library("library");
    Library.Add("weather", Offer);
    Run(Library, Connection);
    EXPECT_EQ(FolderNames(), std::set<std::string>{"weather.so"}) << "the proxy refused the credentials";

    SetText(Connection.ProxyPass, "s3cret:x");
    Run(Library, Connection);
    EXPECT_EQ(ReadFile("weather.so_"), Bytes);
    const auto Requests = FServer.Requests();
    ASSERT_FALSE(Requests.empty());
    EXPECT_TRUE(Requests.back().ViaProxy);
    EXPECT_EQ(Requests.back().Path, "/weather.so");
    EXPECT_EQ(Requests.back().ProxyAuthorization, "Basic bWFyaWE6czNjcmV0Ong=");
}

TEST_F(LiveUpdateCompanionTest, AServerThatNeverAnswersKeepsTheCallerOnlyForTheStallTimeout)
{
    const std::string Bytes = Payload("weather 10");
    FServer.Stall("/weather.so");
    const auto Start = std::chrono::steady_clock::now();
    RunOffer(OfferAttributes("weather", "10", FServer.Url("/weather.so"), Bytes));
    const auto Waited = std::chrono::steady_clock::now() - Start;
    EXPECT_LT(Waited, std::chrono::seconds(6));
    EXPECT_GE(Waited, std::chrono::seconds(2)) << "it did wait for the server";
    EXPECT_EQ(FolderNames(), std::set<std::string>{"weather.so"});
}

TEST_F(LiveUpdateCompanionTest, SeveralSilentServersTogetherHoldTheCallerAboutFourSeconds)
{
    TFakeElement Library("library");
    for (const char* Name : {"weather", "popup", "images", "connection"}) {
        const std::string Bytes = Payload(std::string(Name) + " 12");
        FServer.Stall("/" + std::string(Name) + ".so");
        Library.Add(Name, OfferAttributes(Name, "12", FServer.Url("/" + std::string(Name) + ".so"), Bytes));
    }
    const auto Start = std::chrono::steady_clock::now();
    Run(Library);
    const auto Waited = std::chrono::steady_clock::now() - Start;
    EXPECT_LT(Waited, std::chrono::milliseconds(4600));
    EXPECT_EQ(FolderNames(), std::set<std::string>{"weather.so"});
}

TEST_F(LiveUpdateCompanionTest, TheModuleBuiltWithoutAPublisherKeyStagesNothing)
{
    if (!std::string(ZENTAVO_LU_PUBLIC_KEY).empty())
        GTEST_SKIP() << "this build carries a publisher's key";
    void* Production = dlopen(ZENTAVO_LU_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Production, nullptr) << dlerror();
    auto* Update = reinterpret_cast<ZTLiveUpdateFunction*>(dlsym(Production, "LiveUpdate"));
    ASSERT_NE(Update, nullptr);
    const std::string Bytes = Payload("weather 11");
    FServer.Serve("/weather.so", Bytes);
    TFakeElement Library("library");
    Library.Add("weather", OfferAttributes("weather", "11", FServer.Url("/weather.so"), Bytes));
    Update(&Library.Base, ZTUserConnection{});
    EXPECT_EQ(FolderNames(), std::set<std::string>{"weather.so"});
    EXPECT_TRUE(FServer.Requests().empty());
    dlclose(Production);
}

TEST_F(LiveUpdateCompanionTest, AnOlderVersionDulySignedIsNeverStagedAgain)
{
    const std::string Two = Payload("weather 2");
    const std::string One = Payload("weather 1");
    const std::string Ten = Payload("weather 10");
    FServer.Serve("/2.so", Two);
    FServer.Serve("/1.so", One);
    FServer.Serve("/10.so", Ten);
    RunOffer(OfferAttributes("weather", "2", FServer.Url("/2.so"), Two));
    ASSERT_EQ(ReadFile("weather.so_"), Two);
    // The next start swaps it in.
    fs::rename("weather.so_", "weather.so");
    const std::size_t Fetched = FServer.Requests().size();

    RunOffer(OfferAttributes("weather", "1", FServer.Url("/1.so"), One));
    EXPECT_EQ(FolderNames(), std::set<std::string>{"weather.so"}) << "rolled back to 1";
    RunOffer(OfferAttributes("weather", "2", FServer.Url("/1.so"), One));
    EXPECT_EQ(FolderNames(), std::set<std::string>{"weather.so"}) << "another file under the same version";
    RunOffer(OfferAttributes("weather", "02", FServer.Url("/1.so"), One));
    EXPECT_EQ(FolderNames(), std::set<std::string>{"weather.so"}) << "the same version written otherwise";
    EXPECT_EQ(FServer.Requests().size(), Fetched) << "a refused version costs no traffic";
    EXPECT_EQ(ReadFile("weather.so"), Two);

    RunOffer(OfferAttributes("weather", "10", FServer.Url("/10.so"), Ten));
    EXPECT_EQ(ReadFile("weather.so_"), Ten) << "10 is newer than 2";
}

TEST(VersionOrderTest, NumbersCompareAsNumbersAndALongerVersionIsNewer)
{
    using Updates::TVersionRecord;
    const std::pair<const char*, const char*> OlderNewer[] = {
        {"1", "2"},       {"2.9", "2.10"}, {"2.1", "2.1.1"}, {"1.9.9", "2.0"}, {"2.0-rc1", "2.0-rc2"},
        {"1.0a", "1.0b"}, {"099", "100"},
    };
    for (const auto& [Older, Newer] : OlderNewer) {
        EXPECT_LT(TVersionRecord::CompareVersions(Older, Newer), 0) << Older << " < " << Newer;
        EXPECT_GT(TVersionRecord::CompareVersions(Newer, Older), 0) << Newer << " > " << Older;
    }
    EXPECT_EQ(TVersionRecord::CompareVersions("2.01", "2.1"), 0);
    EXPECT_EQ(TVersionRecord::CompareVersions("3", "3"), 0);
}
