#pragma once
#include <QString>

// What a movie writer tells its owner. Both are optional. Failures come on
// the writer's own thread (or, for a file that cannot be made, on the thread
// that starts the recording); completion on the thread that ends processing.
class CaptureMovieWriterDelegate {
public:
    virtual ~CaptureMovieWriterDelegate() = default;
    virtual void movieRecordingCompleted() {}
    virtual void movieRecordingFailedWithError(const QString& error) { (void)error; }
};
