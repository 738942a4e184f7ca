// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a file whole: the target gets every byte or stays as it was, the
// temporary file is one of our own and never outlives the write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/file_size_limit.h"

namespace fs = std::filesystem;

namespace {

struct WholeFile : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::path(QUV_SCRATCH) / "whole_file";
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    // Every name in the folder, to see that nothing was left behind.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(dir)) all.push_back(entry.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    }
};

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST_F(WholeFile, ReplacesTheTargetAndLeavesNothingElse) {
    write_text(path("game.sv1"), "an earlier, longer content");
    ASSERT_EQ(write_whole_file(path("game.sv1").c_str(), "new", 3), 0);
    EXPECT_EQ(read_all(path("game.sv1")), "new");
    EXPECT_EQ(names(), std::vector<std::string>{"game.sv1"});
}

// A new file is written whole where no file is, and never over one that
// is there (a link to another file included), which stays as it was.
TEST_F(WholeFile, ANewFileNeverReplacesOne) {
    ASSERT_EQ(write_new_whole_file(path("game.adv").c_str(), "source", 6), 0);
    EXPECT_EQ(read_all(path("game.adv")), "source");
    EXPECT_EQ(write_new_whole_file(path("game.adv").c_str(), "other", 5), 1);
    EXPECT_EQ(read_all(path("game.adv")), "source");
    write_text(path("victim"), "untouched");
    fs::create_symlink(path("victim"), path("linked.adv"));
    EXPECT_EQ(write_new_whole_file(path("linked.adv").c_str(), "other", 5), 1);
    EXPECT_EQ(read_all(path("victim")), "untouched");
    EXPECT_EQ(names(), (std::vector<std::string>{"game.adv", "linked.adv", "victim"}));
}

// Links planted at the temporary names are passed over, never written
// through, and the target becomes a file of its own even where a link stood.
// A file replaced keeps its permissions; a new file gets 0666 less the umask.
TEST_F(WholeFile, TheReplacedFileKeepsItsMode) {
    for (fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0755)}) {
        std::string target = path("kept");
        fs::remove(target);
        std::ofstream(target) << "old";
        fs::permissions(target, mode);
        ASSERT_EQ(write_whole_file(target.c_str(), "new", 3), 0);
        EXPECT_EQ(fs::status(target).permissions(), mode) << int(mode);
        EXPECT_EQ(read_all(target), "new");
    }
    mode_t mask = umask(022);
    ASSERT_EQ(write_whole_file(path("fresh").c_str(), "new", 3), 0);
    umask(mask);
    EXPECT_EQ(fs::status(path("fresh")).permissions(), fs::perms(0644));
}

TEST_F(WholeFile, NeverWritesThroughALink) {
    write_text(path("victim"), "untouched");
    for (const char* name : {"game.sv1.tmp", "game.sv1.tmp0", "game.sv1.tmp1", "game.sv1"})
        fs::create_symlink(path("victim"), path(name));
    ASSERT_EQ(write_whole_file(path("game.sv1").c_str(), "saved", 5), 0);
    EXPECT_EQ(read_all(path("victim")), "untouched");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path("game.sv1"))));
    EXPECT_EQ(read_all(path("game.sv1")), "saved");
    EXPECT_EQ(names(), (std::vector<std::string>{"game.sv1", "game.sv1.tmp", "game.sv1.tmp0",
                                                 "game.sv1.tmp1", "victim"}));
}

TEST_F(WholeFile, AFailedWriteKeepsTheTargetAndLeavesNoTemporary) {
    write_text(path("scrshot.bmp"), "the earlier picture");
    std::string big(100000, 'x');
    {
        file_size_limit limit(1000);  // the write stops part way
        EXPECT_EQ(write_whole_file(path("scrshot.bmp").c_str(), big.data(), big.size()), -1);
        EXPECT_EQ(errno, EFBIG);
    }
    EXPECT_EQ(read_all(path("scrshot.bmp")), "the earlier picture");
    EXPECT_EQ(names(), std::vector<std::string>{"scrshot.bmp"});

    // A folder in the target's place cannot be replaced; nothing is left.
    fs::create_directories(path("slot/inside"));
    EXPECT_EQ(write_whole_file(path("slot").c_str(), "x", 1), -1);
    EXPECT_TRUE(fs::is_directory(path("slot/inside")));
    EXPECT_EQ(names(), (std::vector<std::string>{"scrshot.bmp", "slot"}));

    // Nor can a file be made in a folder that is not there.
    EXPECT_EQ(write_whole_file(path("missing/file").c_str(), "x", 1), -1);
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
