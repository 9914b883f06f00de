// The inputs that once broke the fuzz target for the handheld's upload and the program's copies of it
// (fuzz/), and its seeds, run through the same checks on every run: a copy's note read within its
// bounds and back as written, the upload read within its bounds, and the take copying every upload
// byte for byte and holding every copy once. The checks are the fuzz target's own
// (fuzz/upload_copy_input.cpp).

#include "upload_copy_input.h"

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
        UploadCopyInput::Run(ReadBytes(path), [](int line, const char* condition) {
            ADD_FAILURE() << "upload_copy_input.cpp:" << line << ": " << condition;
        });
        ++seen;
    }
    return seen;
}

TEST(UploadCopyFuzz, RegressionsPassEveryCheck)
{
    EXPECT_GT(RunFolder(QStringLiteral(UPLOAD_COPY_TEST_DATA "/fuzz-regressions")), 0);
}

TEST(UploadCopyFuzz, SeedsPassEveryCheck)
{
    EXPECT_GT(RunFolder(QStringLiteral(UPLOAD_COPY_TEST_DATA)), 0);
}

} // namespace
