/*
 * Tests ZipArchive against archives written on the spot: ZipBuilder drives libzip to make ordinary
 * and malformed entries, each test extracts them into the fixture's temporary folder, and modeOf
 * and treeOf then read back permission bits and the exact set of paths that landed. Between them
 * the cases cover contents and modes under a fixed umask, the plain-mode option, names that climb
 * out of the target or through links, archives that cannot be opened at all, and one entry whose
 * data fails its checksum. A builder must be closed, by close() or by its destructor, before
 * ZipArchive opens the file, which is why each builder lives in its own braces or as a temporary.
 */
#include "platform/ziparchive.h"

#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <sys/stat.h>

using veltrum::platform::ExtractResult;
using veltrum::platform::ZipArchive;

using veltrum::test::treeOf;

using veltrum::test::readBytes;

namespace {

// Writes test archives with libzip, including entries no sane tool would make.
class ZipBuilder
{
public:
    // ZIP_TRUNCATE makes a builder on an existing path start from an empty archive; nothing
    // reaches the disk until close().
    explicit ZipBuilder(const QString &path)
    {
        int error = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    }
    ~ZipBuilder() { close(); }

    // unixMode 0: no Unix attributes, as Java's jar tool writes them.
    ZipBuilder &file(const char *name, const QByteArray &content, quint32 unixMode = 0, bool store = false)
    {
        // zip_source_buffer is given no ownership and libzip reads the bytes only at zip_close, so
        // a copy is kept in m_buffers until then; the QByteArray's shared data keeps its address
        // even when the list grows.
        m_buffers.append(content);
        const QByteArray &kept = m_buffers.last();
        zip_source_t *source = zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0);
        const zip_int64_t index = zip_file_add(m_zip, name, source, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(index, 0) << name << ": " << zip_strerror(m_zip);
        // zip_file_add takes the source only when it succeeds, so a failed add must free it here.
        if (index < 0) {
            zip_source_free(source);
            return *this;
        }
        // A stored entry keeps its bytes verbatim in the file, which the damaged-entry test relies
        // on to find and alter them.
        if (store)
            zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
        // The Unix mode sits in the upper 16 bits of the external attributes, so 0755 is written
        // as 0755 << 16; the DOS branch with zero leaves the entry with no Unix mode at all.
        if (unixMode)
            zip_file_set_external_attributes(m_zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, unixMode << 16);
        else
            zip_file_set_external_attributes(m_zip, zip_uint64_t(index), 0, ZIP_OPSYS_DOS, 0);
        return *this;
    }

    // S_IFDIR is added to the mode so the type bits also say folder; with unixMode 0 libzip's own
    // attributes for the folder entry stay as they are.
    ZipBuilder &folder(const char *name, quint32 unixMode = 0)
    {
        const zip_int64_t index = zip_dir_add(m_zip, name, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(index, 0) << name << ": " << zip_strerror(m_zip);
        if (index >= 0 && unixMode)
            zip_file_set_external_attributes(m_zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFDIR | unixMode) << 16);
        return *this;
    }

    // A link is stored as an ordinary entry whose content is the target path and whose type bits
    // are S_IFLNK.
    ZipBuilder &symlink(const char *name, const QByteArray &target)
    {
        return file(name, target, S_IFLNK | 0777);
    }

    // Nulling m_zip makes a second call, such as the destructor's after an explicit close, do
    // nothing.
    void close()
    {
        if (m_zip) {
            EXPECT_EQ(zip_close(m_zip), 0) << zip_strerror(m_zip);
            m_zip = nullptr;
        }
    }

private:
    zip_t *m_zip = nullptr;
    QList<QByteArray> m_buffers;
};

// lstat reports a link itself rather than what it points to; the mask keeps the permission bits
// and drops the file type, and -1 means the path is missing.
int modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

class ZipArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_temp.isValid()); }
    QString path(const QString &name) const { return m_temp.filePath(name); }

    // Each test gets a fresh folder, removed with everything in it when the fixture is destroyed.
    QTemporaryDir m_temp;
};

} // namespace

TEST_F(ZipArchiveTest, ExtractsFoldersContentsAndModes)
{
    // Modes below assume the common umask; the test's own, restored on every way out.
    struct MaskGuard {
        // umask returns the previous mask, which the destructor puts back even when an ASSERT
        // leaves the test early.
        mode_t saved = ::umask(022);
        ~MaskGuard() { ::umask(saved); }
    } maskGuard;
    {
        // Eleven entries in all, the two dup names included; the temporary builder is destroyed,
        // and so closed, at the end of this statement.
        ZipBuilder(path("good.zip"))
            .folder("Data/", 0755)
            .folder("Data/lib/", 0555)  // read-only folder: its files must still land
            .file("Data/lib/tool.jar", QByteArray(3 * 1024 * 1024, 'j'), 0444)
            .file("Data/run.sh", "#!/bin/sh\necho hi\n", 0755)
            .file("Data/notes.txt", "notes", 0640)
            .file("Data/wide.txt", "libzip's own default", 0666)
            .file("plain/deep/file.class", "class bytes")  // no folder entries, no Unix attributes
            .file("win\\sub\\file.txt", "backslashes")
            .file("dup/x.txt", "first")
            .file("dup//x.txt", "second")  // the same file again: the later entry wins
            .file("./dot.txt", "dot");
    }
    // None of these nested folders exist yet, so extraction must create the whole chain.
    const QString base = path("out/nested/base");
    // A stale file of the same name is replaced.
    ASSERT_TRUE(QDir().mkpath(base + "/Data"));
    {
        QFile stale(base + "/Data/run.sh");
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("stale stale stale stale stale stale");
    }

    ZipArchive archive(path("good.zip"));
    ASSERT_TRUE(archive.isOpen()) << archive.openError().toStdString();
    EXPECT_EQ(archive.entryCount(), 11);

    const ExtractResult result = archive.extractAll(base);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.refused.isEmpty());
    // Folder entries count as written too, and both dup entries are written, the second over the
    // first.
    EXPECT_EQ(result.written, 11);

    EXPECT_EQ(readBytes(base + "/Data/lib/tool.jar"), QByteArray(3 * 1024 * 1024, 'j'));
    EXPECT_EQ(readBytes(base + "/Data/run.sh"), QByteArray("#!/bin/sh\necho hi\n"));
    EXPECT_EQ(readBytes(base + "/plain/deep/file.class"), QByteArray("class bytes"));
    EXPECT_EQ(readBytes(base + "/win/sub/file.txt"), QByteArray("backslashes"));
    EXPECT_EQ(readBytes(base + "/dup/x.txt"), QByteArray("second"));
    EXPECT_EQ(readBytes(base + "/dot.txt"), QByteArray("dot"));

    EXPECT_EQ(modeOf(base + "/Data/run.sh"), 0755);
    EXPECT_EQ(modeOf(base + "/Data/notes.txt"), 0640);
    // 0666 less umask 022 gives 0644.
    EXPECT_EQ(modeOf(base + "/Data/wide.txt"), 0644);  // the umask applies, as to any new file
    EXPECT_EQ(modeOf(base + "/Data/lib/tool.jar"), 0444);
    // The entry says 0555, yet the folder lands at 0755, so the read-only jar inside can still be
    // written and later replaced.
    EXPECT_EQ(modeOf(base + "/Data/lib"), 0755);  // owner keeps write access to replace it later
    // An entry with no Unix attributes gets 0644 under umask 022.
    EXPECT_EQ(modeOf(base + "/plain/deep/file.class"), 0644);

    // Nothing but the entries: no temporary files left behind.
    EXPECT_EQ(treeOf(base), QStringList({"Data", "Data/lib", "Data/lib/tool.jar", "Data/notes.txt", "Data/run.sh", "Data/wide.txt",
                                         "dot.txt", "dup", "dup/x.txt", "plain", "plain/deep",
                                         "plain/deep/file.class", "win", "win/sub", "win/sub/file.txt"}));

    // A second extraction over the first replaces everything, read-only files included.
    const ExtractResult again = ZipArchive(path("good.zip")).extractAll(base);
    // Succeeds although tool.jar is 0444, so extraction must be able to replace read-only files.
    EXPECT_TRUE(again.ok) << again.error.toStdString();
}

// A jar's class files are no programs: with plain modes nothing extracted is
// executable, whatever the archive stores, and every folder the extraction
// made (the base among them) is 0755, each less the umask.
TEST_F(ZipArchiveTest, PlainModesIgnoreWhatTheArchiveStores)
{
    // The temporary builder is closed before the loop opens the jar.
    ZipBuilder(path("classes.jar"))
        .folder("a/", 0700)
        .file("a/B.class", "class bytes", 0775) // as enjarify stores them
        .file("a/deep/C.class", "class bytes", 0600)
        .file("D.class", "class bytes");
    const struct
    {
        mode_t mask;
        int file, folder;
    } cases[] = {{022, 0644, 0755}, {077, 0600, 0700}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mask);
        // The mask is changed only around extractAll and restored before the checks.
        const mode_t saved = ::umask(c.mask);
        // The mask prints in decimal, so 022 gives plain-18/classes and 077 gives
        // plain-63/classes; neither folder exists beforehand.
        const QString base = path(QStringLiteral("plain-%1/classes").arg(c.mask));
        const ExtractResult result = ZipArchive(path("classes.jar")).extractAll(base, {}, veltrum::platform::ExtractModes::Plain);
        ::umask(saved);
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        for (const char *file : {"a/B.class", "a/deep/C.class", "D.class"})
            EXPECT_EQ(modeOf(base + "/" + file), c.file) << file;
        // The empty name checks the base itself, which the extraction created along with its
        // parent.
        for (const char *folder : {"", "/a", "/a/deep"})
            EXPECT_EQ(modeOf(base + folder), c.folder) << folder;
    }
}

TEST_F(ZipArchiveTest, EntriesThatWouldLandOutsideAreRefusedAndTheRestExtracted)
{
    const QString base = path("base");
    const QString outside = path("outside");
    ASSERT_TRUE(QDir().mkpath(base));
    ASSERT_TRUE(QDir().mkpath(outside));
    // base/planted already points outside, so entries under that name must not write through it.
    ASSERT_TRUE(QFile::link(outside, base + "/planted"));  // a link already in the base folder

    const QByteArray absolute = QFile::encodeName(outside + "/abs.txt");
    {
        // The symlink entry is refused, so link/through-stored-link.txt lands in a real folder
        // named link inside base.
        ZipBuilder(path("evil.zip"))
            .file("before.txt", "kept")
            .file("../dotdot.txt", "x")
            .file("a/../../dotdot2.txt", "x")
            .file("..\\backslash.txt", "x")
            .file(absolute.constData(), "x")
            .file("C:/drive.txt", "x")
            .symlink("link", QFile::encodeName(outside))
            .file("link/through-stored-link.txt", "inside, since the link was never made")
            .file("planted/through-planted-link.txt", "x")
            .file("planted", "x")
            .folder("planted/sub/")
            .file("after/ok.txt", "kept too");
    }
    ZipArchive archive(path("evil.zip"));
    // Twelve entries are listed, the refused ones included.
    ASSERT_EQ(archive.entryCount(), 12);
    const ExtractResult result = archive.extractAll(base);

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    // Refusals keep archive order: five names that climb out or are absolute, the stored link, and
    // three that would go into or replace the planted link.
    EXPECT_EQ(result.refused,
              QStringList({"../dotdot.txt", "a/../../dotdot2.txt", "..\\backslash.txt", QFile::decodeName(absolute),
                           "C:/drive.txt", "link", "planted/through-planted-link.txt", "planted", "planted/sub/"}));
    // The three written are before.txt, link/through-stored-link.txt and after/ok.txt.
    EXPECT_EQ(result.written, 3);

    EXPECT_TRUE(treeOf(outside).isEmpty()) << treeOf(outside).join(' ').toStdString();
    // Listing the whole temporary folder shows that nothing landed beside base either;
    // base/planted is listed but not followed.
    EXPECT_EQ(treeOf(m_temp.path()), QStringList({"base", "base/after", "base/after/ok.txt", "base/before.txt",
                                                  "base/link", "base/link/through-stored-link.txt", "base/planted",
                                                  "evil.zip", "outside"}));
    EXPECT_FALSE(QFileInfo(base + "/link").isSymLink());
    EXPECT_EQ(readBytes(base + "/after/ok.txt"), QByteArray("kept too"));
}

TEST_F(ZipArchiveTest, UnreadableArchivesHaveNoEntriesAndSayWhy)
{
    {
        // Two entries make a file large enough that its halves are distinct broken archives.
        ZipBuilder(path("valid.zip")).file("a.txt", QByteArray(4096, 'a')).file("b.txt", "b");
    }
    const QByteArray valid = readBytes(path("valid.zip"));
    struct Case { const char *name; QByteArray bytes; bool create; };
    const Case cases[] = {
        {"missing.zip", {}, false},
        {"empty.zip", {}, true},
        {"garbage.zip", QByteArray("this is not a zip archive at all, only text").repeated(50), true},
        {"truncated.zip", valid.left(valid.size() / 2), true},
        {"headless.zip", valid.mid(valid.size() / 2), true},
    };
    for (const Case &c : cases) {
        const QString file = path(c.name);
        if (c.create) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        ZipArchive archive(file);
        EXPECT_EQ(archive.entryCount(), 0) << c.name;
        EXPECT_FALSE(archive.isOpen()) << c.name;
        // The open error names the file, for every kind of failure.
        EXPECT_TRUE(archive.openError().contains(file)) << c.name << ": " << archive.openError().toStdString();

        const QString base = path(QStringLiteral("out-") + c.name);
        const ExtractResult result = archive.extractAll(base);
        EXPECT_FALSE(result.ok) << c.name;
        // extractAll on an unopened archive returns the open error unchanged and creates no
        // folder.
        EXPECT_EQ(result.error, archive.openError()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(base)) << c.name;
    }
}

TEST_F(ZipArchiveTest, ADamagedEntryLeavesNoHalfFileAndTheOthersLand)
{
    // A marker of 14000 bytes is stored uncompressed, so it can be found in the file and changed.
    const QByteArray marker = QByteArray("MARKER-").repeated(2000);
    {
        ZipBuilder(path("damaged.zip"))
            .file("first.txt", "first")
            .file("bad.bin", marker, 0, /*store=*/true)
            .file("last.txt", "last");
    }
    QByteArray bytes = readBytes(path("damaged.zip"));
    const qsizetype at = bytes.indexOf(marker);
    ASSERT_GE(at, 0);
    // Offset 5000 lies inside the marker, so the entry's data no longer matches its stored CRC.
    bytes[at + 5000] = 'X';  // the stored data no longer matches its checksum
    {
        QFile out(path("damaged.zip"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    const QString base = path("base");
    ZipArchive archive(path("damaged.zip"));
    ASSERT_EQ(archive.entryCount(), 3);
    const ExtractResult result = archive.extractAll(base);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains("bad.bin")) << result.error.toStdString();
    // A damaged entry is an error, not a refusal.
    EXPECT_TRUE(result.refused.isEmpty());
    // Neither bad.bin nor any partial or temporary file remains, and the entries on both sides of
    // it still land.
    EXPECT_EQ(treeOf(base), QStringList({"first.txt", "last.txt"}));
}
