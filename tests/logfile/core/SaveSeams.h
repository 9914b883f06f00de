#pragma once

// Another program writing the log at the last moment of a save: once the new log is written and on
// the disk, right before it is renamed over the old one.

#include "app/LogFile.h"

#include <QString>
#include <functional>
#include <utility>

namespace LogFileTest {

class WriteAtTheLastMoment
{
public:
    explicit WriteAtTheLastMoment(std::function<void(const QString& path)> write) : write_(std::move(write))
    {
        LogFile::beforeReplace = [this](const QString& path) {
            // Only the first save meets the other program; a save asked again finds the file as it left it.
            if (!done_) {
                done_ = true;
                write_(path);
            }
        };
    }
    ~WriteAtTheLastMoment() { LogFile::beforeReplace = nullptr; }
    WriteAtTheLastMoment(const WriteAtTheLastMoment&) = delete;
    WriteAtTheLastMoment& operator=(const WriteAtTheLastMoment&) = delete;
    bool Done() const { return done_; }

private:
    std::function<void(const QString&)> write_;
    bool done_ = false;
};

} // namespace LogFileTest
