/*
 * Forwards each arriving frame, whichever input it came on, through sendFrame.
 */
#include "platform/frames/PassThroughFilter.h"

void PassThroughFilter::newFrame(const VideoFramePtr& frame, int index) {
    (void)index;
    sendFrame(frame);
}
