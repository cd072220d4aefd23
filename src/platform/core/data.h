#pragma once
// A small tree of plain values (null, bool, number, string, list, map). Scene files, operation
// arguments, callback arguments and scripts all reach the registry in this form, so that no
// component header ever sees a JSON library.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace convoy {

class Data {
  public:
    enum class Type { Null, Bool, Number, String, List, Map };
    Data() = default;
    Data(std::nullptr_t) {}
    Data(bool b) : type_(Type::Bool), bool_(b) {}
    Data(int v) : type_(Type::Number), num_(v), integral_(true) {}
    Data(int64_t v) : type_(Type::Number), num_(double(v)), integral_(true) {}
    // Whole numbers above the int64 range (JSON's 2^64 - 1) keep their size, never wrap.
    Data(uint64_t v) : type_(Type::Number), num_(double(v)), integral_(true) {}
    Data(double v) : type_(Type::Number), num_(v) {}
    Data(float v) : type_(Type::Number), num_(v) {}
    Data(const char* s) : type_(Type::String), str_(s) {}
    Data(std::string s) : type_(Type::String), str_(std::move(s)) {}
    static Data List() {
        Data d;
        d.type_ = Type::List;
        return d;
    }
    static Data Map() {
        Data d;
        d.type_ = Type::Map;
        return d;
    }

    Type type() const { return type_; }
    bool IsNull() const { return type_ == Type::Null; }
    bool IsBool() const { return type_ == Type::Bool; }
    bool IsNumber() const { return type_ == Type::Number; }
    // A number written without a fraction (3, not 3.5).
    bool IsIntegral() const { return type_ == Type::Number && integral_; }
    bool IsString() const { return type_ == Type::String; }
    bool IsList() const { return type_ == Type::List; }
    bool IsMap() const { return type_ == Type::Map; }

    bool AsBool() const { return bool_; }
    double AsNumber() const { return num_; }
    // Saturates at the ends of int (and reads NaN as 0).
    int AsInt() const {
        if (!(num_ == num_)) return 0;
        if (num_ >= 2147483647.0) return 2147483647;
        if (num_ <= -2147483648.0) return -2147483647 - 1;
        return static_cast<int>(num_);
    }
    const std::string& AsString() const { return str_; }

    // Lists
    size_t size() const { return type_ == Type::Map ? map_.size() : list_.size(); }
    const Data& operator[](size_t i) const { return list_[i]; }
    void Push(Data d) { list_.push_back(std::move(d)); }
    const std::vector<Data>& items() const { return list_; }
    // Maps keep their keys in written order.
    const Data* Find(std::string_view key) const {
        for (auto& [k, v] : map_)
            if (k == key) return &v;
        return nullptr;
    }
    void Set(std::string key, Data d) {
        for (auto& [k, v] : map_)
            if (k == key) {
                v = std::move(d);
                return;
            }
        map_.emplace_back(std::move(key), std::move(d));
    }
    const std::vector<std::pair<std::string, Data>>& entries() const { return map_; }

    // Short readable form for messages ("3", "\"text\"", "[...]").
    std::string Describe() const;
    const char* TypeName() const;
    bool operator==(const Data& o) const;

  private:
    Type type_ = Type::Null;
    bool bool_ = false;
    double num_ = 0;
    bool integral_ = false;
    std::string str_;
    std::vector<Data> list_;
    std::vector<std::pair<std::string, Data>> map_;
};

}  // namespace convoy
