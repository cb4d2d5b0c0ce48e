#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>

// A small tmpfs mounted over a folder (made when missing; what it held is hidden while the
// mount stands), so that writes there meet a real full disk once Fill() has taken the free
// space. Mounting needs the right to mount (root): tests skip when Mounted() is false. The
// file system and all it holds go with the object.
class FullDisk
{
public:
    explicit FullDisk(const QString& folder) : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            "size=512k,mode=0700") == 0;
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool Mounted() const { return m_mounted; }

    // Takes the free space with a filler file, all but `leaveFree` bytes (whole pages of
    // 4096 bytes: a small file such as a lock file then still fits, a larger one does not);
    // true when the rest is taken.
    bool Fill(qint64 leaveFree = 0)
    {
        QFile spare(m_folder + "/.spare");
        if (leaveFree > 0 && (!spare.open(QIODevice::WriteOnly) || spare.write(QByteArray(leaveFree, 's')) != leaveFree))
            return false;
        spare.close();
        const bool full = FillAll();
        return (leaveFree == 0 || spare.remove()) && full;
    }
    // Gives the space back.
    void Free() { QFile::remove(m_folder + "/.filler"); }

private:
    bool FillAll()
    {
        QFile filler(m_folder + "/.filler");
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("f", 1) == 1) {
        }
        return filler.error() == QFileDevice::ResourceError;
    }

    QString m_folder;
    bool m_mounted = false;
};
