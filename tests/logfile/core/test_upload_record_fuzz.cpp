// The inputs that once broke the fuzz target for the record of a merged upload (fuzz/), and its
// seeds, run through the same checks on every run: a record read within its bounds whatever it
// holds, what it says of the upload naming each entry once, and every record written read back to
// the same text. The checks are the fuzz target's own (fuzz/upload_record_input.cpp).

#include "upload_record_input.h"

#include "LogFileTestSupport.h"

#include <QDirIterator>

using namespace LogFileTest;

namespace {

// Every input of a folder through the checks; how many there were.
int RunFolder(const QString& folder)
{
    QDirIterator it(folder, QDir::Files);
    int seen = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        UploadRecordInput::Run(ReadBytes(path), [](int line, const char* condition) {
            ADD_FAILURE() << "upload_record_input.cpp:" << line << ": " << condition;
        });
        ++seen;
    }
    return seen;
}

TEST(UploadRecordFuzz, RegressionsPassEveryCheck)
{
    EXPECT_GT(RunFolder(QStringLiteral(UPLOAD_RECORD_TEST_DATA "/fuzz-regressions")), 0);
}

TEST(UploadRecordFuzz, SeedsPassEveryCheck)
{
    EXPECT_GT(RunFolder(QStringLiteral(UPLOAD_RECORD_TEST_DATA)), 0);
}

} // namespace
