// A dictionary that keeps its entries in insertion order: the game serializes and
// iterates its dictionaries, and the written text and the iteration must not depend on hashing.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// Entries live in one vector in insertion order; a hash index finds them by key.
// Replacing the value of an existing key keeps its place. `erase` closes the gap
// (later entries move up one place). Inserting may move the entries, so pointers
// and iterators to them last only until the next insertion or erase.
template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const value_type& e : entries) insert_or_assign(e.first, e.second);
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        index_.clear();
    }
    void reserve(size_t n) {
        entries_.reserve(n);
        index_.reserve(n);
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    // The entry at `position` in insertion order.
    value_type& entry(size_t position) { return entries_[position]; }
    const value_type& entry(size_t position) const { return entries_[position]; }

    bool contains(const K& key) const { return index_.find(key) != index_.end(); }
    size_t count(const K& key) const { return contains(key) ? 1 : 0; }

    iterator find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.end() : entries_.begin() + static_cast<std::ptrdiff_t>(it->second);
    }
    const_iterator find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.end() : entries_.begin() + static_cast<std::ptrdiff_t>(it->second);
    }
    // Position of `key` in insertion order, or size() when absent.
    size_t position(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.size() : it->second;
    }

    V& at(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) throw std::out_of_range("OrderedMap: no such key");
        return entries_[it->second].second;
    }
    const V& at(const K& key) const {
        auto it = index_.find(key);
        if (it == index_.end()) throw std::out_of_range("OrderedMap: no such key");
        return entries_[it->second].second;
    }

    // Pointer to the value of `key`, or nullptr.
    V* get(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* get(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }

    V& operator[](const K& key) { return try_emplace(key).first->second; }

    // Adds a default-made or given value at the end unless the key is present.
    template <class... A>
    std::pair<iterator, bool> try_emplace(const K& key, A&&... args) {
        auto it = index_.find(key);
        if (it != index_.end()) return {entries_.begin() + static_cast<std::ptrdiff_t>(it->second), false};
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<A>(args)...));
        index_.emplace(key, entries_.size() - 1);
        return {entries_.end() - 1, true};
    }
    std::pair<iterator, bool> insert(const value_type& entry) { return try_emplace(entry.first, entry.second); }
    template <class M>
    std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
        auto [it, added] = try_emplace(key);
        it->second = std::forward<M>(value);
        return {it, added};
    }

    size_t erase(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return 0;
        const size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        for (size_t i = at; i < entries_.size(); ++i) index_[entries_[i].first] = i;
        return 1;
    }

    // Equal when the same entries stand in the same order.
    bool operator==(const OrderedMap& other) const { return entries_ == other.entries_; }

private:
    std::vector<value_type> entries_;
    std::unordered_map<K, size_t, Hash, Eq> index_;
};

}  // namespace engine
