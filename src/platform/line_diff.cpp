#include "platform/line_diff.h"

#include <algorithm>
#include <limits>

namespace {

using Index = std::ptrdiff_t;

// A part of both texts still to be matched: lines [a0, a1) and [b0, b1).
struct Part {
  Index a0, a1, b0, b1;
};

// One entry of the work list: a part to match, or the gaps of a part that
// was matched at its unique lines, taken one gap at a time. For gaps,
// `part.b0` is where the next gap starts in b and `gap_a0` where it starts
// in a.
struct Task {
  Part part;
  bool gaps = false;
  Index gap_a0 = 0;
};

std::uint64_t SquareRootAbove(std::uint64_t n) {
  std::uint64_t root = 1;
  while (root * root < n) root *= 2;
  return root;
}

// Matches two sequences of line numbers in which every line occurs on both
// sides (the caller set the others aside); `match_[j]` gets the index in `a`
// of the line matched with b[j].
class Matcher {
 public:
  Matcher(std::vector<int> a, std::vector<int> b, std::size_t numbers, const LineDiffLimits& limits)
      : a_(std::move(a)),
        b_(std::move(b)),
        match_(b_.size(), -1),
        count_a_(numbers, 0),
        count_b_(numbers, 0),
        last_a_(numbers, 0),
        budget_(limits.work),
        per_line_(limits.per_line) {}

  std::vector<Index> Run() {
    tasks_.push_back({{0, static_cast<Index>(a_.size()), 0, static_cast<Index>(b_.size())}});
    while (!tasks_.empty() && budget_ > 0) {
      Task task = tasks_.back();
      tasks_.pop_back();
      if (task.gaps) {
        NextGap(task);
      } else {
        Solve(task.part);
      }
    }
    return std::move(match_);
  }

 private:
  bool Pay(std::uint64_t steps) {
    budget_ = steps < budget_ ? budget_ - steps : 0;
    return budget_ > 0;
  }

  void Solve(Part p) {
    const Index a0 = p.a0, b0 = p.b0;
    while (p.a0 < p.a1 && p.b0 < p.b1 && a_[p.a0] == b_[p.b0]) match_[p.b0++] = p.a0++;
    while (p.a0 < p.a1 && p.b0 < p.b1 && a_[p.a1 - 1] == b_[p.b1 - 1]) match_[--p.b1] = --p.a1;
    if (!Pay(static_cast<std::uint64_t>(p.a0 - a0 + p.b0 - b0) + 1)) return;
    if (p.a0 == p.a1 || p.b0 == p.b1) return;
    Index x = 0, y = 0;
    if (FindMiddle(p, x, y)) {
      tasks_.push_back({{p.a0, x, p.b0, y}});
      tasks_.push_back({{x, p.a1, y, p.b1}});
    } else {
      Anchor(p);
    }
  }

  // A point (x, y) on a shortest edit path through the part (Myers' middle
  // snake, searched from both corners at once). False when the part would
  // cost more than its share of the work.
  bool FindMiddle(const Part& p, Index& x_mid, Index& y_mid) {
    const Index n = p.a1 - p.a0, m = p.b1 - p.b0;
    const std::uint64_t share = std::min(
        budget_, std::max(LineDiffLimits::kPartFloor, per_line_ * static_cast<std::uint64_t>(n + m)));
    const Index cap = static_cast<Index>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>((n + m) / 2 + 2), SquareRootAbove(share)));
    // Diagonals are x - y in the part's own coordinates; each search keeps
    // the diagonals within `cap` of where it started.
    const Index diagonal_min = -m, diagonal_max = n;
    const Index f_mid = 0, b_mid = n - m;
    const bool odd = ((f_mid - b_mid) & 1) != 0;
    const Index size = 2 * cap + 3;
    forward_.assign(static_cast<std::size_t>(size), 0);
    backward_.assign(static_cast<std::size_t>(size), 0);
    auto fd = [&](Index d) -> Index& { return forward_[static_cast<std::size_t>(d - f_mid + cap + 1)]; };
    auto bd = [&](Index d) -> Index& { return backward_[static_cast<std::size_t>(d - b_mid + cap + 1)]; };
    const int* a = a_.data() + p.a0;
    const int* b = b_.data() + p.b0;
    Index f_min = f_mid, f_max = f_mid, b_min = b_mid, b_max = b_mid;
    fd(f_mid) = 0;
    bd(b_mid) = n;
    std::uint64_t spent = 0;
    constexpr Index kBelow = -1, kAbove = std::numeric_limits<Index>::max();
    for (Index cost = 1; cost < cap && spent <= share; ++cost) {
      if (f_min > diagonal_min) fd(--f_min - 1) = kBelow; else ++f_min;
      if (f_max < diagonal_max) fd(++f_max + 1) = kBelow; else --f_max;
      for (Index d = f_max; d >= f_min; d -= 2) {
        const Index low = fd(d - 1), high = fd(d + 1);
        const Index x0 = low < high ? high : low + 1;
        Index x = x0, y = x0 - d;
        while (x < n && y < m && a[x] == b[y]) ++x, ++y;
        spent += static_cast<std::uint64_t>(x - x0) + 1;
        fd(d) = x;
        if (odd && b_min <= d && d <= b_max && bd(d) <= x) {
          x_mid = p.a0 + x;
          y_mid = p.b0 + y;
          Pay(spent);
          return true;
        }
      }
      if (b_min > diagonal_min) bd(--b_min - 1) = kAbove; else ++b_min;
      if (b_max < diagonal_max) bd(++b_max + 1) = kAbove; else --b_max;
      for (Index d = b_max; d >= b_min; d -= 2) {
        const Index low = bd(d - 1), high = bd(d + 1);
        const Index x0 = low < high ? low : high - 1;
        Index x = x0, y = x0 - d;
        while (x > 0 && y > 0 && a[x - 1] == b[y - 1]) --x, --y;
        spent += static_cast<std::uint64_t>(x0 - x) + 1;
        bd(d) = x;
        if (!odd && f_min <= d && d <= f_max && x <= fd(d)) {
          x_mid = p.a0 + x;
          y_mid = p.b0 + y;
          Pay(spent);
          return true;
        }
      }
    }
    Pay(spent);
    return false;
  }

  // Matches the part at the lines that occur exactly once in each of its
  // two sides, as many of them as keep their order (a longest increasing
  // run, by patience sorting); the gaps between them follow as tasks.
  void Anchor(const Part& p) {
    for (Index i = p.a0; i < p.a1; ++i) {
      ++count_a_[static_cast<std::size_t>(a_[i])];
      last_a_[static_cast<std::size_t>(a_[i])] = i;
    }
    for (Index j = p.b0; j < p.b1; ++j) ++count_b_[static_cast<std::size_t>(b_[j])];
    pairs_.clear();
    for (Index j = p.b0; j < p.b1; ++j) {
      const auto line = static_cast<std::size_t>(b_[j]);
      if (count_a_[line] == 1 && count_b_[line] == 1) pairs_.push_back({last_a_[line], j});
    }
    for (Index i = p.a0; i < p.a1; ++i) count_a_[static_cast<std::size_t>(a_[i])] = 0;
    for (Index j = p.b0; j < p.b1; ++j) count_b_[static_cast<std::size_t>(b_[j])] = 0;
    const auto lines = static_cast<std::uint64_t>(p.a1 - p.a0 + p.b1 - p.b0);
    if (!Pay(2 * lines + 16 * pairs_.size()) || pairs_.empty()) return;

    // tails_[k]: the pair that ends the best run of length k + 1 found so far.
    tails_.clear();
    before_.assign(pairs_.size(), -1);
    for (std::size_t k = 0; k < pairs_.size(); ++k) {
      const Index i = pairs_[k].first;
      auto place = std::lower_bound(tails_.begin(), tails_.end(), i, [this](std::size_t t, Index value) {
        return pairs_[t].first < value;
      });
      if (place != tails_.begin()) before_[k] = static_cast<Index>(*(place - 1));
      if (place == tails_.end()) {
        tails_.push_back(k);
      } else {
        *place = k;
      }
    }
    for (Index k = static_cast<Index>(tails_.back()); k >= 0; k = before_[static_cast<std::size_t>(k)]) {
      match_[pairs_[static_cast<std::size_t>(k)].second] = pairs_[static_cast<std::size_t>(k)].first;
    }
    tasks_.push_back({p, true, p.a0});
  }

  // The next gap of an anchored part: up to its next matched line, or to
  // its end.
  void NextGap(Task task) {
    Part& p = task.part;
    Index j = p.b0;
    while (j < p.b1 && match_[j] < 0) ++j;
    if (!Pay(static_cast<std::uint64_t>(j - p.b0) + 1)) return;
    if (j == p.b1) {
      tasks_.push_back({{task.gap_a0, p.a1, p.b0, p.b1}});
      return;
    }
    const Index i = match_[j];
    const Part gap{task.gap_a0, i, p.b0, j};
    tasks_.push_back({{p.a0, p.a1, j + 1, p.b1}, true, i + 1});
    tasks_.push_back({gap});
  }

  std::vector<int> a_, b_;
  std::vector<Index> match_;
  std::vector<int> count_a_, count_b_;
  std::vector<Index> last_a_;
  std::vector<std::pair<Index, Index>> pairs_;
  std::vector<std::size_t> tails_;
  std::vector<Index> before_;
  std::vector<Index> forward_, backward_;
  std::vector<Task> tasks_;
  std::uint64_t budget_;
  std::uint64_t per_line_;
};

}  // namespace

std::vector<std::ptrdiff_t> MatchLines(std::span<const int> a, std::span<const int> b,
                                       const LineDiffLimits& limits) {
  std::vector<Index> match(b.size(), -1);
  const auto a_size = static_cast<Index>(a.size()), b_size = static_cast<Index>(b.size());
  Index head = 0;
  while (head < a_size && head < b_size && a[head] == b[head]) {
    match[head] = head;
    ++head;
  }
  Index a_end = a_size, b_end = b_size;
  while (a_end > head && b_end > head && a[a_end - 1] == b[b_end - 1]) match[--b_end] = --a_end;
  if (a_end == head || b_end == head) return match;

  // Lines found on one side only can match nothing: they are set aside, and
  // the others are matched with their places remembered.
  int largest = 0;
  for (Index i = head; i < a_end; ++i) largest = std::max(largest, a[i]);
  for (Index j = head; j < b_end; ++j) largest = std::max(largest, b[j]);
  const auto numbers = static_cast<std::size_t>(largest) + 1;
  std::vector<char> in_a(numbers, 0), in_b(numbers, 0);
  for (Index i = head; i < a_end; ++i) in_a[static_cast<std::size_t>(a[i])] = 1;
  for (Index j = head; j < b_end; ++j) in_b[static_cast<std::size_t>(b[j])] = 1;
  std::vector<int> kept_a, kept_b;
  std::vector<Index> place_a, place_b;
  for (Index i = head; i < a_end; ++i) {
    if (in_b[static_cast<std::size_t>(a[i])]) {
      kept_a.push_back(a[i]);
      place_a.push_back(i);
    }
  }
  for (Index j = head; j < b_end; ++j) {
    if (in_a[static_cast<std::size_t>(b[j])]) {
      kept_b.push_back(b[j]);
      place_b.push_back(j);
    }
  }
  if (kept_a.empty() || kept_b.empty()) return match;
  const std::vector<Index> kept_match =
      Matcher(std::move(kept_a), std::move(kept_b), numbers, limits).Run();
  for (std::size_t j = 0; j < kept_match.size(); ++j) {
    if (kept_match[j] >= 0) match[place_b[j]] = place_a[static_cast<std::size_t>(kept_match[j])];
  }
  return match;
}
