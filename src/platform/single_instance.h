#pragma once
// One running copy per user and application folder.

#include <QLockFile>
#include <QString>
#include <memory>

namespace orbel {

class SingleInstance {
public:
    explicit SingleInstance(const QString &appDir);
    // False when another copy holds the lock.
    bool tryLock();
    void unlock();
    QString lockPath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace orbel
