// Any bytes given as a copy's note, as "Palm Log", "Palm Log (previous)", a taken file and a copy in
// the program's folder, with a folder, a link or a named pipe in some of their places: the note reads
// back as written and is judged by its one rule, the upload is read within its bounds, and the take
// copies every upload byte for byte, leaves "Palm Log (previous)" the last one taken and holds every
// copy once. The checks themselves are in upload_copy_input.cpp, which the core tests run over the
// inputs that ever broke them.

#include "upload_copy_input.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UploadCopyInput::Run(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)),
                         [](int line, const char* condition) {
                             std::fprintf(stderr, "upload_copy_input.cpp:%d: check failed: %s\n", line, condition);
                             std::abort();
                         });
    return 0;
}
