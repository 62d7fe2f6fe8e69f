// Base of the list data assets: a list of records authored with the content,
// shared by reference between scene objects. Changes last for the run.
#pragma once

#include <optional>
#include <vector>


template <class T>
class BaseListScriptable {
public:
    virtual ~BaseListScriptable() = default;

    // The authored records; empty (none) until content gives the asset a list.
    std::optional<std::vector<T>> m_Details = std::vector<T>{};

    // The element at `index`; outside the list raises std::out_of_range.
    T& operator[](int index) { return m_Details.value().at(static_cast<size_t>(index)); }
    const T& operator[](int index) const { return m_Details.value().at(static_cast<size_t>(index)); }
    int Count() const { return m_Details ? static_cast<int>(m_Details->size()) : 0; }
    // Appends; does nothing when the asset has no list.
    void Add(const T& obj) {
        if (m_Details) m_Details->push_back(obj);
    }
    void Clear() {
        if (m_Details) m_Details->clear();
    }
};
