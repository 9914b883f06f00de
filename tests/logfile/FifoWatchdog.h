#pragma once

// A named pipe for a test, with a watchdog: code that opened the pipe where it should have refused
// it would wait for the pipe's other end for ever. After `patience` the watchdog opens that other end
// (as a writer that leaves at once, so a waiting reader gets the end of the file; as a reader, so a
// waiting writer gets on), again and again until the test ends. The test then fails on Rescued()
// instead of hanging. Code that refuses the pipe never meets the watchdog.
//
// A waiting reader is seen by the writer the watchdog lets in; a waiting writer may write nothing once
// let in, so a thread of this process that the system shows waiting in the pipe's opening (its
// "wchan", wait_for_partner) is seen too.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>

#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class FifoWatchdog
{
public:
    explicit FifoWatchdog(const QString& path, std::chrono::milliseconds patience = std::chrono::seconds(3))
        : path_(QFile::encodeName(path))
    {
        made_ = ::mkfifo(path_.constData(), 0644) == 0;
        // A writer let in by the watchdog may meet a reader that has already left.
        std::signal(SIGPIPE, SIG_IGN);
        thread_ = std::thread([this, patience] { Watch(patience); });
    }
    ~FifoWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool Made() const { return made_; }
    // Something opened the pipe and would have waited for ever.
    bool Rescued() const { return rescued_; }

private:
    void Watch(std::chrono::milliseconds patience)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, patience, [this] { return stop_; }))
            return;
        while (!stop_) {
            if (AThreadWaitsInAnOpen())
                rescued_ = true;
            const int writer = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                rescued_ = true; // only a waiting reader lets a writer in without waiting
                ::close(writer);
            }
            const int reader = ::open(path_.constData(), O_RDONLY | O_NONBLOCK);
            if (reader >= 0) {
                // A writer let in writes at once.
                pollfd wait{reader, POLLIN, 0};
                char buffer[4096];
                if (::poll(&wait, 1, 100) > 0 && ::read(reader, buffer, sizeof buffer) > 0)
                    rescued_ = true;
                ::close(reader);
            }
            wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stop_; });
        }
    }

    // Whether a thread of this process waits in the opening of a named pipe for its other end.
    static bool AThreadWaitsInAnOpen()
    {
        const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& task : tasks) {
            QFile wchan(QStringLiteral("/proc/self/task/%1/wchan").arg(task));
            if (wchan.open(QIODevice::ReadOnly) && wchan.readAll().trimmed() == "wait_for_partner")
                return true;
        }
        return false;
    }

    QByteArray path_;
    bool made_ = false;
    std::atomic<bool> rescued_{false};
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};
