// Any bytes given as the record of a merged upload (in the program's own folder, or as the first
// versions kept it in the Palm folder, where another program writes), as "Palm Log" and as "Palm Log
// (previous)": the record is read within its bounds, what it says of the upload names each of its
// entries once, and every record written reads back to the same text. The checks themselves are in
// upload_record_input.cpp, which the core tests run over the inputs that ever broke them.

#include "upload_record_input.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UploadRecordInput::Run(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)),
                           [](int line, const char* condition) {
                               std::fprintf(stderr, "upload_record_input.cpp:%d: check failed: %s\n", line, condition);
                               std::abort();
                           });
    return 0;
}
