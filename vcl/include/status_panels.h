// SPDX-License-Identifier: MIT
// A status bar's panels, each toolkit's TStatusPanel in a list that is read
// as Panels->Items[i], as forms use it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace vcl {

template <typename Panel>
class TStatusPanelList {
  std::vector<std::unique_ptr<Panel>> panels_;  // before Items

 public:
  class TItems {
   public:
    explicit TItems(const std::vector<std::unique_ptr<Panel>>& panels)
        : panels_(panels) {}
    Panel* operator[](int index) const {
      if (index < 0 || index >= static_cast<int>(panels_.size())) {
        // A form asks only for panels its description has.
        std::fprintf(stderr, "status bar has no panel %d\n", index);
        std::abort();
      }
      return panels_[index].get();
    }

   private:
    const std::vector<std::unique_ptr<Panel>>& panels_;
  };

  TStatusPanelList() : Items(panels_) {}
  TStatusPanelList(const TStatusPanelList&) = delete;
  TStatusPanelList& operator=(const TStatusPanelList&) = delete;

  int Count() const { return static_cast<int>(panels_.size()); }
  void Add(std::unique_ptr<Panel> panel) {
    panels_.push_back(std::move(panel));
  }

  const TItems Items;
};

}  // namespace vcl
