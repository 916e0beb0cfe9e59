// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// A device's buffers, stream and faults.
#include "virtual_camera/device.h"

#include <errno.h>
#include <sys/mman.h>

#include <algorithm>
#include <iterator>

#include "virtual_camera/real_libc.h"

namespace velmora::vcam {
namespace {

// Every buffer, format and stream request accepts only the single-planar capture type; any other
// type gets EINVAL.
constexpr std::uint32_t kCapture = V4L2_BUF_TYPE_VIDEO_CAPTURE;

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  // Overflow is detected before adding: with a = 5 and b = kNever, kNever - b is 0, so the sum
  // saturates to kNever and the fault never fires.
  return a > kNever - b ? kNever : a + b;
}

}  // namespace

void Device::configure(int index, const Config& config) {
  index_ = index;
  pattern_ = config.pattern;
  pace_fps_ = config.fps;
  // A pace of 0 means unpaced delivery, but VIDIOC_G_PARM still needs a rate to report, so 30 is
  // used.
  fps_ = config.fps != 0 ? config.fps : 30;
  format_ = config.format;
  faults_ = config.faults[index];
  // frames_served_ is not reset here, so a disconnect_at at or below the frames already served
  // makes the device disappear at once.
  disappear_if_due();
}

int Device::open_error() const {
  // The checks run in this order, so an open_fails fault answers EIO even while the device is
  // gone.
  if (faults_.open_fails) return EIO;
  if (gone_) return ENOENT;
  // A second user of a streaming camera is turned away.
  if (streaming_) return EBUSY;
  return 0;
}

int Device::map(void* addr, std::size_t length, int prot, int flags, long long offset,
                void** mapping) {
  // Only a shared mapping that starts exactly at a buffer's offset and has a length from 1 up to
  // the pool's mappable length is accepted.
  if ((flags & MAP_SHARED) == 0 || !pool_.has_buffer_at(offset) || length == 0 ||
      length > pool_.mappable_length()) {
    return EINVAL;
  }
  void* result = real::mmap(addr, length, prot, flags, pool_.memfd(), static_cast<off_t>(offset));
  // A failure of the real mmap is passed back as its errno, not as MAP_FAILED.
  if (result == MAP_FAILED) return errno;
  *mapping = result;
  return 0;
}

void Device::release(int fd) {
  // Closing any descriptor other than the owner leaves the buffers and stream untouched.
  if (owner_fd_ == fd) free_buffers();
}

bool Device::last_format(FrameFormat* format) const {
  if (!format_set_) return false;
  *format = last_set_format_;
  return true;
}

void Device::fail_opens() { faults_.open_fails = true; }

void Device::disconnect_after(std::uint64_t frames) {
  // The count is relative to frames already served, so disconnect_after(0) makes the device
  // disappear immediately.
  faults_.disconnect_at = saturating_add(frames_served_, frames);
  disappear_if_due();
}

void Device::stall_after(std::uint64_t frames) {
  faults_.stall_at = saturating_add(frames_served_, frames);
  // Readiness is recomputed so that a stall starting now also stops the descriptor from polling
  // readable.
  update_readiness();
}

void Device::limit_size(const SizeLimits& limits) { faults_.limits = limits; }

void Device::clear_faults() {
  // This also restores the hardware size limits; generation_ keeps its value, so descriptors from
  // before a disappearance stay dead.
  faults_ = Faults{};
  gone_ = false;
  update_readiness();
}

int Device::request_buffers(int fd, v4l2_requestbuffers& request) {
  if (request.type != kCapture || request.memory != V4L2_MEMORY_MMAP) return EINVAL;
  if (int err = check_owner(fd)) return err;
  request.capabilities = V4L2_BUF_CAP_SUPPORTS_MMAP;
  request.flags = 0;
  // The capabilities above are filled in even when this returns EBUSY.
  if (streaming_ && request.count != 0) return EBUSY;
  // REQBUFS(0) also stops a running stream.
  free_buffers();
  // On a count of 0, the buffers and any stream are already gone and no descriptor owns the
  // device.
  if (request.count == 0) return 0;
  const std::uint32_t count = std::min(request.count, kMaxBuffers);
  // Buffers are sized from the current format: 640x480 BGR24 gives 1920-byte rows and 921600 bytes
  // each. If allocation fails, the old buffers are already freed and no descriptor owns the
  // device.
  if (int err = pool_.allocate(count, format_.image_size(), index_)) return err;
  request.count = count;
  owner_fd_ = fd;
  update_readiness();
  return 0;
}

int Device::query_buffer(v4l2_buffer& buffer) const {
  // There is no owner check, so any descriptor may query a buffer.
  if (buffer.type != kCapture || buffer.index >= pool_.count()) return EINVAL;
  describe_buffer(buffer.index, buffer);
  return 0;
}

int Device::queue_buffer(int fd, v4l2_buffer& buffer) {
  if (buffer.type != kCapture || buffer.memory != V4L2_MEMORY_MMAP) return EINVAL;
  if (int err = check_owner(fd)) return err;
  const std::uint32_t index = buffer.index;
  // The queued_ check stops a buffer from entering the ring twice, so queue_size_ never exceeds
  // the buffer count and the ring cannot overrun.
  if (index >= pool_.count() || queued_[index]) return EINVAL;
  queued_[index] = true;
  // The index is appended at the ring's tail. Queueing is allowed before STREAMON.
  queue_[(queue_head_ + queue_size_) % kMaxBuffers] = static_cast<std::uint8_t>(index);
  ++queue_size_;
  describe_buffer(index, buffer);
  update_readiness();
  return 0;
}

int Device::dequeue_buffer(int fd, v4l2_buffer& buffer) {
  if (buffer.type != kCapture || buffer.memory != V4L2_MEMORY_MMAP) return EINVAL;
  if (int err = check_owner(fd)) return err;
  if (!streaming_ || queue_size_ == 0) return EINVAL;
  if (stalled()) return EAGAIN;

  const std::int64_t now = monotonic_now_ns();
  std::uint64_t sequence = next_sequence_;
  std::int64_t timestamp = now;
  if (pace_fps_ != 0) {
    // A paced camera keeps running while nobody reads: a slow reader gets
    // the latest frame and the ones in between are dropped, as a real
    // camera drops them.
    const std::int64_t period = frame_period_ns();
    const auto latest = static_cast<std::uint64_t>((now - stream_start_ns_) / period);
    // Example at 30 fps: the period is 33333333 ns, so 100 ms after STREAMON latest is 3. If
    // next_sequence_ is 4, no new frame exists yet; if it is 1, frame 3 is served and frames 1 and
    // 2 are dropped.
    if (latest < next_sequence_) return EAGAIN;
    sequence = latest;
    timestamp = stream_start_ns_ + static_cast<std::int64_t>(latest) * period;
  }

  // Buffers come back in the order they were queued.
  const std::uint32_t index = queue_[queue_head_];
  queue_head_ = (queue_head_ + 1) % kMaxBuffers;
  --queue_size_;
  queued_[index] = false;
  // Drawn at dequeue time, so that what a client sees depends only on the
  // sequence number and the format, never on when buffers were queued.
  render_frame(pattern_, format_, sequence, pool_.data(index));

  describe_buffer(index, buffer);
  // This comes after describe_buffer, which zeroes the whole structure.
  buffer.bytesused = format_.image_size();
  buffer.sequence = static_cast<std::uint32_t>(sequence);
  buffer.timestamp.tv_sec = static_cast<time_t>(timestamp / 1000000000);
  // For example, 1500000000 ns becomes 1 s and 500000 us.
  buffer.timestamp.tv_usec = static_cast<suseconds_t>(timestamp % 1000000000 / 1000);
  next_sequence_ = sequence + 1;
  ++frames_served_;
  update_readiness();
  // This runs last, so the dequeue that reaches disconnect_at still returns its frame, and the
  // device vanishes afterwards.
  disappear_if_due();
  return 0;
}

int Device::stream_on(int fd, std::uint32_t type) {
  if (type != kCapture) return EINVAL;
  if (int err = check_owner(fd)) return err;
  if (pool_.count() == 0) return EINVAL;
  // A repeated STREAMON neither restarts the pacing clock nor resets the sequence.
  if (streaming_) return 0;
  streaming_ = true;
  stream_start_ns_ = monotonic_now_ns();
  // Each stream numbers its frames from 0.
  next_sequence_ = 0;
  update_readiness();
  return 0;
}

int Device::stream_off(int fd, std::uint32_t type) {
  if (type != kCapture) return EINVAL;
  if (int err = check_owner(fd)) return err;
  stop_streaming();
  return 0;
}

// While no descriptor owns buffers, every descriptor passes, so STREAMOFF without buffers
// succeeds.
int Device::check_owner(int fd) const { return owner_fd_ >= 0 && owner_fd_ != fd ? EBUSY : 0; }

void Device::describe_buffer(std::uint32_t index, v4l2_buffer& buffer) const {
  buffer = v4l2_buffer{};
  buffer.index = index;
  buffer.type = kCapture;
  buffer.memory = V4L2_MEMORY_MMAP;
  buffer.m.offset = pool_.offset(index);
  buffer.length = pool_.length();
  buffer.field = V4L2_FIELD_NONE;
  buffer.flags = V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC | V4L2_BUF_FLAG_TSTAMP_SRC_EOF |
                 (queued_[index] ? V4L2_BUF_FLAG_QUEUED : 0u);
}

void Device::stop_streaming() {
  streaming_ = false;
  // Queued buffers are dropped but stay allocated; the client must queue them again after the next
  // STREAMON.
  std::fill(std::begin(queued_), std::end(queued_), false);
  queue_head_ = 0;
  queue_size_ = 0;
  update_readiness();
}

void Device::free_buffers() {
  // Streaming stops while owner_fd_ is still set, so update_readiness can still mark the owner not
  // ready before ownership is dropped.
  stop_streaming();
  pool_.release();
  owner_fd_ = -1;
  ready_.forget();
}

void Device::disappear_if_due() {
  // The gone_ check keeps generation_ from being bumped more than once per disappearance.
  if (gone_ || frames_served_ < faults_.disconnect_at) return;
  gone_ = true;
  ++generation_;
  // The owner is saved first, because free_buffers resets owner_fd_ to -1.
  const int waiting = owner_fd_;
  free_buffers();
  // Wake whoever waits on the stream, so that its next call sees ENODEV.
  if (waiting >= 0) ReadySignal{}.ready_now(waiting);
}

void Device::update_readiness() {
  if (owner_fd_ < 0) return;
  if (!streaming_ || queue_size_ == 0 || stalled()) {
    ready_.not_ready(owner_fd_);
  } else if (pace_fps_ == 0) {
    ready_.ready_now(owner_fd_);
  } else {
    // At 30 fps with next_sequence_ 3, this is 99999999 ns after STREAMON, the moment
    // dequeue_buffer's latest reaches 3.
    ready_.ready_at(owner_fd_, stream_start_ns_ +
                                   static_cast<std::int64_t>(next_sequence_) * frame_period_ns());
  }
}

}  // namespace velmora::vcam
