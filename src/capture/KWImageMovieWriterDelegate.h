#pragma once
#include <QString>

// What the composition writer tells its owner; both optional, on the writer's queues.
class KWImageMovieWriterDelegate {
public:
    virtual ~KWImageMovieWriterDelegate() = default;
    virtual void movieRecordingCompleted() {}
    virtual void movieRecordingFailedWithError(const QString& error) { (void)error; }
};
