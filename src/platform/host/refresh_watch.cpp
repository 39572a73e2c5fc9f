#include "platform/host/refresh_watch.h"

namespace platform {

void RefreshWatch::Presented(Clock::time_point when) {
  if (!waits_) return;
  if (presents_ < 0) {
    groupStart_ = when;
    presents_ = 0;
    return;
  }
  if (++presents_ < kGroup) return;
  // Three quarters of the refresh on average: a waiting swap stays near one period a frame (a
  // frame or two queued ahead shorten a group by at most that much), an unpaced one far below.
  if ((when - groupStart_) * 4 < refresh_ * kGroup * 3) waits_ = false;
  groupStart_ = when;
  presents_ = 0;
}

}  // namespace platform
