#pragma once
#include <QString>

// What the image movie writer tells its owner; both optional. Failures come
// on the writer's own thread (or, for a file that cannot be made, on the
// thread that starts the recording); completion on the thread that ends processing.
class TQImageMovieWriterDelegate {
public:
    virtual ~TQImageMovieWriterDelegate() = default;
    virtual void movieRecordingCompleted() {}
    virtual void movieRecordingFailedWithError(const QString& error) { (void)error; }
};
