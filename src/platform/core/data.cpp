#include "platform/core/data.h"

#include "platform/core/transcript.h"

namespace convoy {

const char* Data::TypeName() const {
    switch (type_) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "a boolean";
        case Type::Number:
            return "a number";
        case Type::String:
            return "a string";
        case Type::List:
            return "a list";
        case Type::Map:
            return "an object";
    }
    return "?";
}

std::string Data::Describe() const {
    switch (type_) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return bool_ ? "true" : "false";
        case Type::Number:
            return Transcript::Number(num_);
        case Type::String:
            return Transcript::Escape(str_);
        case Type::List: {
            std::string s = "[";
            for (size_t i = 0; i < list_.size(); ++i) s += (i ? ", " : "") + list_[i].Describe();
            return s + "]";
        }
        case Type::Map: {
            std::string s = "{";
            for (size_t i = 0; i < map_.size(); ++i)
                s += (i ? ", " : "") + Transcript::Escape(map_[i].first) + ": " +
                     map_[i].second.Describe();
            return s + "}";
        }
    }
    return "?";
}

bool Data::operator==(const Data& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Null:
            return true;
        case Type::Bool:
            return bool_ == o.bool_;
        case Type::Number:
            return num_ == o.num_;
        case Type::String:
            return str_ == o.str_;
        case Type::List:
            return list_ == o.list_;
        case Type::Map:
            return map_ == o.map_;
    }
    return false;
}

}  // namespace convoy
