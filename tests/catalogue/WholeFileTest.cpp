#include "FullDisk.h"
#include "catalogue/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

std::filesystem::perms PermissionsOf(const QString& path)
{
    return std::filesystem::status(path.toStdString()).permissions();
}
} // namespace

// A file already on a small file system that is then filled up.
class WholeFileOnAFullDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        disk = std::make_unique<FullDisk>(root.filePath("disk"));
        if (!disk->Mounted())
            GTEST_SKIP() << "mounting a small file system needs root";
        ASSERT_TRUE(WriteWholeFile(path, old, nullptr));
        ASSERT_TRUE(disk->Fill());
    }

    QTemporaryDir root;
    std::unique_ptr<FullDisk> disk;
    const QString path = root.filePath("disk/USER.DAT");
    const QByteArray old = QByteArray(858, 'o');
};

// On a full disk every size of new content fails, says so in plain words, and leaves the
// old file byte for byte with nothing else beside it; once there is room the write goes through.
TEST_F(WholeFileOnAFullDisk, TheOldFileStaysAndTheFailureSaysTheDiskIsFull)
{

    // Smaller than one page, and larger than any buffer a writer might keep back.
    for (const qsizetype size : {qsizetype{900}, qsizetype{200 * 1024}}) {
        QString error;
        EXPECT_FALSE(WriteWholeFile(path, QByteArray(size, 'n'), &error)) << size;
        EXPECT_EQ(error, "The disk is full") << size;
        EXPECT_EQ(ReadAll(path), old) << size;
        EXPECT_EQ(QDir(root.filePath("disk")).entryList(QDir::Files | QDir::Hidden),
                  QStringList({".filler", "USER.DAT"}))
            << size;
    }

    disk->Free();
    EXPECT_TRUE(WriteWholeFile(path, "new", nullptr));
    EXPECT_EQ(ReadAll(path), "new");
}

TEST(WholeFile, ANewFileIsTheUsersAloneAndAnOldOneKeepsItsPermissions)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString fresh = root.filePath("OrderSummary.txt");
    ASSERT_TRUE(WriteWholeFile(fresh, "order", nullptr));
    EXPECT_EQ(PermissionsOf(fresh), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const QString shared = root.filePath("scout.ini");
    ASSERT_TRUE(WriteWholeFile(shared, "old", nullptr));
    std::filesystem::permissions(shared.toStdString(), std::filesystem::perms(0644));
    ASSERT_TRUE(WriteWholeFile(shared, "new", nullptr));
    EXPECT_EQ(PermissionsOf(shared), std::filesystem::perms(0644));
    EXPECT_EQ(ReadAll(shared), "new");
}

// A writer that streams into the device and checks nothing is still refused at the commit.
TEST_F(WholeFileOnAFullDisk, AStreamedWriteThatFailedIsNotCommitted)
{
    WholeFileWriter writer(path);
    ASSERT_TRUE(writer.Open());
    for (int i = 0; i < 10; ++i)
        writer.Device()->write(QByteArray(1000, 'p'));
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(writer.Failure(), "The disk is full");
    EXPECT_EQ(ReadAll(path), old);
}

// With a few kB left, one write larger than the room is only partly taken and the file system
// reports no error for it. The writer still sees it, whether the bytes come in one piece or
// are streamed in by a PDF writer that does not check what each write took.
TEST_F(WholeFileOnAFullDisk, AWriteThatOnlyPartlyFitsKeepsTheOldFileAndSaysTheDiskIsFull)
{
    disk->Free();
    ASSERT_TRUE(disk->Fill(8 * 1024));

    QString error;
    EXPECT_FALSE(WriteWholeFile(path, QByteArray(64 * 1024, 'n'), &error));
    EXPECT_EQ(error, "The disk is full");
    EXPECT_EQ(ReadAll(path), old);

    // Noise does not compress: the picture goes into the PDF as one write of about 120 kB.
    QImage noise(200, 200, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xff000000u);
    WholeFileWriter writer(path);
    ASSERT_TRUE(writer.Open());
    {
        QPdfWriter pdf(writer.Device());
        QPainter painter(&pdf);
        painter.drawImage(QRect(0, 0, 2000, 2000), noise);
    }
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(writer.Failure(), "The disk is full");
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(QDir(root.filePath("disk")).entryList(QDir::Files | QDir::Hidden), QStringList({".filler", "USER.DAT"}));
}
