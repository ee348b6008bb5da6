// Runs the game itself headless and looks at its screenshot: it must hold the
// painted start scene (every block in its colour where the scene puts it, the
// camera's background in the corners, plenty of colours), not a blank frame.
// Also checks how the game leaves when it cannot start.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BlockHue.h"
#include "engine/Camera.h"
#include "engine/SpriteCatalog.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "frontend/Painter.h"

// Starts the built game as a child process and judges it by its exit code, its printed output and
// the PNG it writes. The screenshot tests share one run: the suite's setup plays 30 frames, loads
// the picture and then loads the same start scene in the test process, to learn where the blocks
// and the background should be. The start tests run the game anew, each in its own temporary
// folder. RunGame hands this environment on to the child.
extern char** environ;

namespace fs = std::filesystem;
using engine::Color;
using frontend::Painter;

namespace {

struct RunResult {
    // Stays -1 if the game could not be started or was ended by a signal.
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// Runs build/brindlewick with these arguments (no shell in between), output
// captured in a file, its data kept in the test's folder rather than the home.
RunResult RunGame(const std::vector<std::string>& args, const fs::path& folder) {
    const fs::path outputFile = folder / "output.txt";
    std::vector<std::string> argv{std::string(BW_BINARY_DIR) + "/brindlewick", "--data-dir",
                                  (folder / "data").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers go into the strings of argv, so argv must not change from here until the
    // child is started. The list ends with a null pointer, as the call requires.
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the line above, since the actions run in order: output 2 becomes a copy of 1,
    // which by then is the file. Sharing one file position keeps the two from overwriting each
    // other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    RunResult result;
    // Returns 0 on success and an error number otherwise. The first entry is used as a path,
    // without a search through PATH.
    if (posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ) == 0) {
        int status = 0;
        // Waits for the game to end, so the output file is complete when it is read below.
        waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(outputFile);
    std::stringstream text;
    text << in.rdbuf();
    result.output = text.str();
    return result;
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "brindlewick-shot-XXXXXX").string();
        // Replaces the X's in the string itself with a unique name and creates the folder. On
        // failure path_ stays empty and the destructor removes nothing.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface LoadRgba(const fs::path& file) {
    Surface loaded(IMG_Load(file.c_str()));
    if (!loaded) return nullptr;
    // RGBA32 means the bytes r, g, b, a in memory on every machine, which PixelAt relies on. The
    // loaded surface is freed on return, as the conversion makes a new one.
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

Color PixelAt(const SDL_Surface& s, int x, int y) {
    // The pitch is the length of a row in bytes and may be more than 4 * width.
    const auto* row = static_cast<const uint8_t*>(s.pixels) + y * s.pitch;
    const uint8_t* p = row + x * 4;
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

float Distance(Color a, Color b) {
    // Alpha plays no part; black to white is the square root of 3, about 1.73.
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

using blockhue::Hue;
using blockhue::HueDistance;
using blockhue::NearestBlockColour;

// The start scene as the game loads it: where its camera looks and where its blocks are.
struct SceneFacts {
    Color background;
    std::vector<std::pair<int, engine::Rect>> blocks; // colour index, canvas rectangle
};

SceneFacts ReadStartScene() {
    frontend::Painter::Register(Painter::PaintAll(), engine::SpriteCatalog::Get());
    // The world lives only inside this function, so the facts are copied out as plain values, with
    // no pointers to scene objects.
    engine::World world{engine::WorldOptions{BW_CONTENT_DIR}};
    SceneFacts facts;
    if (!world.LoadSceneNow(world.SceneNameAt(0))) return facts;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return facts;
    facts.background = camera->backgroundColor;
    for (auto* sprite : world.FindObjectsOfType<engine::SpriteRenderer>()) {
        const std::string& name = sprite->sprite;
        // True for names that do not begin with "block_".
        if (name.rfind("block_", 0) != 0) continue;
        const engine::Rect bounds = sprite->WorldBounds();
        // Both corners go through the camera, and their difference gives the size in canvas units.
        const engine::Vec2 lowerLeft = camera->WorldToScreenPoint({bounds.x, bounds.y, 0});
        const engine::Vec2 upperRight = camera->WorldToScreenPoint({bounds.xMax(), bounds.yMax(), 0});
        // The number after the six characters of the prefix is the colour: "block_4" gives 4. A
        // name without digits there would throw.
        facts.blocks.push_back({std::stoi(name.substr(6)),
                                {lowerLeft.x, lowerLeft.y, upperRight.x - lowerLeft.x, upperRight.y - lowerLeft.y}});
    }
    return facts;
}

class ScreenshotTest : public ::testing::Test {
protected:
    // Starting the game is slow next to reading pixels, so its results are kept in static members
    // that the tests only read.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempFolder>();
        const fs::path shot = folder_->path() / "start.png";
        run_ = RunGame({"--headless", "--frames", "30", "--mute", "--screenshot", shot.string()}, folder_->path());
        image_ = LoadRgba(shot);
        scene_ = ReadStartScene();
    }
    static void TearDownTestSuite() {
        // The static members would otherwise live until the program ends; resetting the folder
        // deletes it from disk.
        image_.reset();
        folder_.reset();
    }

    static std::unique_ptr<TempFolder> folder_;
    static RunResult run_;
    static Surface image_;
    static SceneFacts scene_;
};
std::unique_ptr<TempFolder> ScreenshotTest::folder_;
RunResult ScreenshotTest::run_;
Surface ScreenshotTest::image_;
SceneFacts ScreenshotTest::scene_;

TEST_F(ScreenshotTest, TheGameWritesAPngOfTheCanvas) {
    ASSERT_EQ(run_.exitCode, 0) << run_.output;
    ASSERT_TRUE(image_) << "no readable PNG: " << IMG_GetError();
    EXPECT_EQ(image_->w, 720);
    EXPECT_EQ(image_->h, 1280);
}

TEST_F(ScreenshotTest, ThePictureIsFarFromBlank) {
    ASSERT_TRUE(image_);
    std::set<uint32_t> colours;
    // Every second pixel both ways gives 360 * 640 = 230400 samples, each packed into one number
    // with 8 bits per channel.
    for (int y = 0; y < image_->h; y += 2)
        for (int x = 0; x < image_->w; x += 2) {
            const Color c = PixelAt(*image_, x, y);
            colours.insert(static_cast<uint32_t>(c.r * 255) << 16 | static_cast<uint32_t>(c.g * 255) << 8 |
                           static_cast<uint32_t>(c.b * 255));
        }
    EXPECT_GT(colours.size(), 2000u);
}

TEST_F(ScreenshotTest, TheCornersShowTheCamerasBackground) {
    ASSERT_TRUE(image_);
    ASSERT_GT(scene_.background.a, 0) << "the start scene has no camera";
    // Each point lies two pixels in from its edges: 717 leaves columns 718 and 719 outside it.
    for (auto [x, y] : {std::pair{2, 2}, std::pair{717, 2}, std::pair{2, 1277}, std::pair{717, 1277}}) {
        const Color c = PixelAt(*image_, x, y);
        // 0.02 is about 5 steps of 255, enough for rounding but not for another colour.
        EXPECT_LT(Distance(c, scene_.background), 0.02f) << "corner " << x << "," << y;
    }
}

TEST_F(ScreenshotTest, EveryBlockColourIsWhereItsBlockIs) {
    ASSERT_TRUE(image_);
    std::set<int> seen;
    for (const auto& [index, rect] : scene_.blocks) {
        seen.insert(index);
        int saturated = 0, own = 0, total = 0;
        // Image rows run down from the top; canvas y runs up.
        for (int y = static_cast<int>(1280 - rect.yMax()); y < static_cast<int>(1280 - rect.y); ++y)
            for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.xMax()); ++x) {
                // A block that reaches over the canvas edge is judged by its visible part alone,
                // as total is counted after this.
                if (x < 0 || y < 0 || x >= image_->w || y >= image_->h) continue;
                ++total;
                const Color c = PixelAt(*image_, x, y);
                // Skips white and grey pixels, such as those of the symbol, which have no hue to
                // compare.
                if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 0.25f) continue;
                ++saturated;
                own += NearestBlockColour(c) == index;
            }
        // Measured against the whole rectangle, so a block drawn elsewhere fails here even if the
        // few coloured pixels found happen to match.
        EXPECT_GT(saturated, total / 3) << "block_" << index << " is not drawn at its place";
        EXPECT_GT(own, saturated * 8 / 10) << "block_" << index << " shows the wrong colour";
    }
    // With no blocks in the scene the loop above would check nothing and pass; this count rules
    // that out.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(Painter::kBlockColours)) << "the start scene shows every colour";
}

TEST(GameStart, HelpListsTheFlagsAndSucceeds) {
    TempFolder folder;
    const RunResult run = RunGame({"--help"}, folder.path());
    EXPECT_EQ(run.exitCode, 0);
    for (const char* flag : {"--headless", "--frames", "--seed", "--data-dir", "--content-dir", "--screenshot",
                             "--windowed", "--fullscreen", "--mute", "--scene"})
        EXPECT_NE(run.output.find(flag), std::string::npos) << flag;
}

TEST(GameStart, ABrokenStartSceneStopsTheGameNamingFileAndField) {
    TempFolder folder;
    const RunResult run =
        RunGame({"--headless", "--frames", "1", "--content-dir", std::string(BW_TEST_CONTENT_DIR) + "/BrokenStart"},
                folder.path());
    // A crash also counts as non-zero here (-1), so the messages checked below are what show that
    // the game stopped on purpose.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("Scenes/Start.json"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("orthographicSize"), std::string::npos) << run.output;
}

TEST(GameStart, AnUnknownSceneIsRefusedByName) {
    TempFolder folder;
    // The frame limit is there to end the run should the scene be accepted after all, as RunGame
    // waits without a timeout.
    const RunResult run = RunGame({"--headless", "--frames", "1", "--scene", "NoSuchScene"}, folder.path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("NoSuchScene"), std::string::npos) << run.output;
}

} // namespace
