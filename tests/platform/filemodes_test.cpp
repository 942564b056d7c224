/*
 * Checks that the plain-mode helpers follow the process umask: the creation mask read back, the
 * file and folder modes derived from it, and a pass over a tree that sets every file and folder to
 * those modes without following links. Each parameter case installs its umask through a scoped
 * guard, builds a tree with odd modes, runs ApplyPlainModes and reads the modes back with lstat.
 * An empty returned string means success. A separate case checks the message given for a path that
 * does not exist.
 */
#include "platform/filemodes.h"

#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace veltrum::platform;

namespace {

// lstat reports the path itself, so a link gives its own mode and not its target's; the mask keeps
// the permission and special bits; -1 when the path cannot be examined.
int modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// A failed ASSERT here returns from this helper only, so the calling test keeps running after it.
void chmodTo(const QString &path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// The process's umask for the life of one case.
class Umask
{
public:
    // umask installs the new mask and returns the old one, so one call both sets the case's mask
    // and keeps the old mask for the destructor; copying is deleted so the old mask is put back
    // exactly once.
    explicit Umask(mode_t mask) : m_saved(::umask(mask)) {}
    ~Umask() { ::umask(m_saved); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_saved;
};

// The expected modes are not simply 0666 and 0777 minus the mask: 002 still gives 0644 and 0755,
// and 0777 gives 0600 and 0700, so group and others never gain write and the owner always keeps
// read and write.
struct MaskCase
{
    const char *name;
    mode_t mask;
    int file;   // what a result's file gets
    int folder; // and its folder
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const MaskCase &c, std::ostream *os) { *os << c.name; }

class PlainModes : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(PlainModes, FollowTheUmaskAndLeaveNoExecutableFile)
{
    const MaskCase c = GetParam();
    const Umask mask(c.mask);
    // The mask read back must be the one the guard just installed.
    EXPECT_EQ(CreationMask(), quint32(c.mask));
    EXPECT_EQ(PlainFileMode(), quint32(c.file));
    EXPECT_EQ(PlainFolderMode(), quint32(c.folder));

    // What the tools leave: a private source (0600), an executable class
    // file (0775), a private folder (0700), one without read or search
    // access below a folder that has them, and a link that leads out.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tree = dir.filePath(QStringLiteral("tree"));
    const QString outside = dir.filePath(QStringLiteral("outside.txt"));
    veltrum::test::writeBytes(outside, "not ours");
    chmodTo(outside, 0600);
    for (const char *file : {"A.java", "a/B.class", "a/closed/C.java"})
        veltrum::test::writeBytes(tree + QLatin1Char('/') + QLatin1String(file), "x");
    chmodTo(tree + QStringLiteral("/A.java"), 0600);
    chmodTo(tree + QStringLiteral("/a/B.class"), 0775);
    chmodTo(tree + QStringLiteral("/a"), 0700);
    // Mode 0 is set last, after the file inside was written, because nothing can be created in the
    // folder afterwards; its child still has to end up with c.file.
    chmodTo(tree + QStringLiteral("/a/closed"), 0);
    // The link's target sits outside the tree at 0600, so a changed mode would show the link was
    // followed.
    ASSERT_TRUE(QFile::link(outside, tree + QStringLiteral("/link.txt")));

    EXPECT_EQ(ApplyPlainModes(tree), QString());

    for (const char *file : {"A.java", "a/B.class", "a/closed/C.java"})
        EXPECT_EQ(modeOf(tree + QLatin1Char('/') + QLatin1String(file)), c.file) << file;
    for (const char *folder : {"", "/a", "/a/closed"})
        EXPECT_EQ(modeOf(tree + QLatin1String(folder)), c.folder) << folder;
    EXPECT_EQ(modeOf(outside), 0600) << "a link is not followed";

    // One file on its own.
    chmodTo(outside, 0755);
    // Set to 0755 first, so the run must also remove the executable bits from a lone file.
    EXPECT_EQ(ApplyPlainModes(outside), QString());
    EXPECT_EQ(modeOf(outside), c.file);
}

// The lambda turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Masks, PlainModes,
                         ::testing::Values(MaskCase{"umask022", 022, 0644, 0755}, MaskCase{"umask077", 077, 0600, 0700},
                                           MaskCase{"umask002", 002, 0644, 0755}, MaskCase{"umask000", 0, 0644, 0755},
                                           // The owner never loses the tree the run made.
                                           MaskCase{"umask777", 0777, 0600, 0700}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PlainModesMissing, NamesWhatItCouldNotChange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("missing"));
    const QString failure = ApplyPlainModes(missing);
    // The message is the prefix, the path, then ": " and a reason.
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Cannot set the permissions of ") + missing + QStringLiteral(": ")))
        << failure.toStdString();
}

} // namespace
