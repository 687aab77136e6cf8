#pragma once
#include <QString>

// What a movie writer tells its owner. Both are optional. Failures come on
// the writer's own thread (or, for a file that cannot be made, on the thread
// that starts the recording); completion on the thread that ends processing.
// A delegate may finish the recording from a call, but not destroy the writer.
class CaptureMovieWriterDelegate {
public:
    virtual ~CaptureMovieWriterDelegate() = default;
    virtual void movieRecordingCompleted() {}
    virtual void movieRecordingFailedWithError(const QString& error) { (void)error; }
};
