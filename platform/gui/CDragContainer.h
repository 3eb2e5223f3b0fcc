// What is being dropped on the frame: a list of texts or file names. No
// view of this toolkit accepts a drop.
#pragma once

#include <string>
#include <vector>

class CDragContainer {
public:
    explicit CDragContainer(std::vector<std::string> items = {}) : items(std::move(items)) {}
    size_t getCount() const { return items.size(); }
    const std::string& getItem(size_t index) const { return items[index]; }

private:
    std::vector<std::string> items;
};
