/*
 * Flattens a parsed form into one string. Dump starts the text empty and passes it by reference
 * through the other functions, which append to it and recurse into values and child objects.
 * Members come out in stored order, so two trees with the same content in another order give
 * different text.
 */
#pragma once
// A form tree written out whole, one node a line, so that two trees can be
// compared and a difference shows where it is.
#include "pasparse/PasSourceText.h"
#include "pasparse/uDFMParser.h"

#include <cstdio>
#include <string>

namespace dfmdump {

inline std::string U8(const std::u16string &s)
{
    return EncodeUtf8(s);
}

inline void Indent(std::string &out, int depth)
{
    out.append(std::size_t(depth) * 2, ' ');
}

// Declared early because DumpProperties and DumpValue call one another: a collection value holds
// items with properties of their own.
inline void DumpValue(std::string &out, const TDfmProperty &p, int depth);

inline void DumpProperties(std::string &out, const std::vector<TDfmProperty> &props, int depth)
{
    for (const TDfmProperty &p : props) {
        Indent(out, depth);
        out += U8(p.Name) + " =";
        DumpValue(out, p, depth + 1);
    }
}

inline void DumpValue(std::string &out, const TDfmProperty &p, int depth)
{
    char buf[64];
    // The kind number keeps apart an identifier and a string with the same text, which print alike
    // below.
    out += " k" + std::to_string(int(p.Kind)) + " ";
    switch (p.Kind) {
    case dpkIdent:
    case dpkString:
        out += "'" + U8(p.StringValue) + "'\n";
        break;
    case dpkInteger:
        out += std::to_string(p.IntValue) + "\n";
        break;
    case dpkFloat:
        // The L needs a long double argument; 17 significant digits tell any two doubles apart.
        std::snprintf(buf, sizeof buf, "%.17Lg", p.FloatValue);
        out += std::string(buf) + (p.FloatType ? std::string(1, char(p.FloatType)) : std::string()) + "\n";
        break;
    case dpkSet:
        for (const std::u16string &e : p.SetElements)
            out += U8(e) + ",";
        out += "\n";
        break;
    case dpkList:
        out += "(\n";
        for (const TDfmProperty &e : p.ListItems) {
            // A property at depth 1 passes 2 here, so its list items start four spaces in.
            Indent(out, depth);
            DumpValue(out, e, depth + 1);
        }
        break;
    case dpkBinary:
        for (unsigned char c : p.BinaryValue) {
            // Two digits a byte, so 1 and 0x10 give "0110" and cannot run together.
            std::snprintf(buf, sizeof buf, "%02X", c);
            out += buf;
        }
        out += "\n";
        break;
    case dpkCollection:
        out += "<\n";
        for (const TDfmCollectionItem &item : p.CollectionItems) {
            Indent(out, depth);
            out += "item " + std::to_string(item.Index) + "\n";
            DumpProperties(out, item.Properties, depth + 1);
        }
        break;
    }
}

inline void DumpObject(std::string &out, const TDfmObject &o, int depth)
{
    Indent(out, depth);
    out += "object " + U8(o.Name) + ": " + U8(o.ClassName) + " flags " + std::to_string(int(o.Flags))
           + " index " + std::to_string(o.Index) + "\n";
    DumpProperties(out, o.Properties, depth + 1);
    for (const TDfmObject &child : o.Objects)
        DumpObject(out, child, depth + 1);
}

inline std::string Dump(const TDfmObject &tree)
{
    std::string out;
    DumpObject(out, tree, 0);
    return out;
}

} // namespace dfmdump
