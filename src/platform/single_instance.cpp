#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orbel {

SingleInstance::SingleInstance(const QString &appDir)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    QDir().mkpath(dir);
    const QByteArray key = QFileInfo(appDir).absoluteFilePath().toUtf8();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
    path_ = QDir(dir).filePath(QStringLiteral("orbel-%1.lock").arg(hash));
}

bool SingleInstance::tryLock()
{
    lock_ = std::make_unique<QLockFile>(path_);
    lock_->setStaleLockTime(0);  // a lock whose process died is taken over at once
    if (lock_->tryLock(0)) return true;
    // A crashed copy leaves its file behind; QLockFile removes it when the pid is gone.
    if (lock_->error() == QLockFile::LockFailedError && lock_->removeStaleLockFile()) return lock_->tryLock(0);
    return false;
}

void SingleInstance::unlock()
{
    if (lock_) lock_->unlock();
}

}  // namespace orbel
