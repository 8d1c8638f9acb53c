#pragma once

// The k best of a stream of candidates under a strict total order, kept as a
// max-heap whose top is the worst one kept. Internal to the advisor.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace advisor::detail {

template <class T, class Less>
class TopK {
 public:
  TopK(std::size_t count, Less less) : count_(count), less_(std::move(less)) {
    heap_.reserve(std::min<std::size_t>(count, 1024));
  }

  std::size_t Count() const { return count_; }

  bool Full() const { return count_ > 0 && heap_.size() == count_; }

  // The worst one kept once full, which a newcomer must beat; none before.
  const T* Worst() const { return Full() ? &heap_.front() : nullptr; }

  // Whether the candidate was kept.
  bool Offer(const T& candidate) {
    if (count_ == 0) return false;
    if (heap_.size() < count_) {
      heap_.push_back(candidate);
      std::push_heap(heap_.begin(), heap_.end(), less_);
      return true;
    }
    if (!less_(candidate, heap_.front())) return false;
    std::pop_heap(heap_.begin(), heap_.end(), less_);
    heap_.back() = candidate;
    std::push_heap(heap_.begin(), heap_.end(), less_);
    return true;
  }

  // Best first.
  std::vector<T> Take() && {
    std::sort_heap(heap_.begin(), heap_.end(), less_);
    return std::move(heap_);
  }

 private:
  std::size_t count_;
  Less less_;
  std::vector<T> heap_;
};

}  // namespace advisor::detail
