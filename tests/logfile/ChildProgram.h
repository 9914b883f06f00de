#pragma once

// One start of the program in a process of its own: this test program run again as a child that runs
// one disabled case, driving the real application, told what to do through its environment. Each child
// has its own hash seed and nothing in memory from the run before, as a new process of the program has.

#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include <grp.h>
#include <unistd.h>

namespace LogFileTest {

// Starts the child that runs the case `test` (Suite.DISABLED_Name), with `variables` added to its
// environment and its temporary folders in `tmp`, which the parent removes with the run's folder.
// The ordinary user a child program plays where permissions matter.
inline constexpr uid_t kOrdinaryUserId = 65534;

// Makes `child` run as the ordinary user from its first instruction, before it loads anything, as a
// program the ordinary user starts.
inline void AsOrdinaryUser(QProcess& child)
{
    child.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryUserId) != 0 || ::setuid(kOrdinaryUserId) != 0)
            ::_exit(125);
    });
}

inline std::unique_ptr<QProcess> StartChildProgram(const QString& test, const QString& tmp,
                                                   const QList<std::pair<QString, QString>>& variables,
                                                   bool ordinaryUser = false)
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_HASH_SEED"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), tmp);
    for (const auto& [name, value] : variables)
        env.insert(name, value);
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::MergedChannels);
    if (ordinaryUser)
        AsOrdinaryUser(*child);
    child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test});
    return child;
}

// Waits for a child, unless it ended already: killed as asked, or ended with every expectation met. A
// child that ran no case at all (a filter that names none) ends well too, and proves nothing: it must
// have run its one case. `seen`: what was read of its output already.
inline void FinishChildProgram(QProcess& child, bool killed, const QByteArray& seen = {})
{
    if (child.state() != QProcess::NotRunning) {
        ASSERT_TRUE(child.waitForFinished(-1));
    }
    const std::string output = (seen + child.readAll()).toStdString();
    if (killed) {
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << output;
    } else {
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(child.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
    }
}

} // namespace LogFileTest
