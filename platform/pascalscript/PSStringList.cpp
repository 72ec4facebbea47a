// TStrings / TStringList for scripts, over the suite's string list.

#include "platform/pascalscript/PSEngine.h"
#include "util/FileUtilsEx.h"
#include "util/StringList.h"

namespace pscript {

namespace {

// One script object holding the native list by value, so the list lives and dies with the object.
// The factories of both TStrings and TStringList make this type, which the cast in self() relies
// on.
class StringListObj : public TPSObject {
 public:
  ::TStringList list;
  // Depth of nested BeginUpdate calls; changed() stays silent while it is above 0.
  int updates = 0;
};

// Unchecked cast: it holds because the handlers below are registered on classes whose factories
// make a StringListObj.
StringListObj* self(TPSCallArgs& a) { return static_cast<StringListObj*>(a.Self()); }

// Accepts 0 to Count - 1, so an empty list rejects every index. The index is compared as 64 bits,
// and callers must run this before narrowing it to int, or a huge index could wrap into range.
void checkIndex(StringListObj* s, int64_t i) {
  if (i < 0 || i >= s->list.Count())
    throw EPSError(QStringLiteral("EStringListError"), QStringLiteral("List index out of bounds (%1)").arg(i));
}

// Fires OnChange (a script handler) after a change.
void changed(TPSCallArgs& a) {
  StringListObj* s = self(a);
  if (s->updates > 0) return;
  // Event handlers are kept under upper-cased names. An unset handler, or one with a null pointer,
  // fails the test below and nothing is called.
  Value h = s->Events.value(QStringLiteral("ONCHANGE"));
  if ((h.k == VK::Proc && h.p) || (h.k == VK::Method && h.h)) {
    // Value::Heap takes over a reference instead of adding one, so without the increment below,
    // destroying args would release a reference that belongs to someone else.
    std::vector<Value> args{Value::Heap(VK::Obj, s)};
    s->rc++;  // the argument holds a reference
    // An error inside the handler is raised again for the calling script with its own class, or
    // "Exception" if it has none. The list change that led here is not undone.
    if (!a.engine()->callValue(h, args, nullptr))
      throw EPSError(a.engine()->errorClass.isEmpty() ? QStringLiteral("Exception") : a.engine()->errorClass,
                     a.engine()->errorText);
  }
}

// Turns a std::runtime_error from the native list into a script exception. Callers run changed()
// after this wrapper, not inside it, so a failed edit fires no OnChange and a handler's error is
// not relabelled as a list error.
template <class F>
void guarded(F f) {
  try {
    f();
  } catch (std::runtime_error& e) {
    throw EPSError(QStringLiteral("EStringListError"), QString::fromLocal8Bit(e.what()));
  }
}

}  // namespace

// Makes a list from host code. Class is set by hand because the object is created directly here,
// and the lookup needs registerStringList to have declared the class first.
TPSValue newStringListObject(Engine& e) {
  auto* o = new StringListObj;
  o->Class = e.findClass(QStringLiteral("TSTRINGLIST"));
  return Value::Heap(VK::Obj, o);
}

::TStringList* stringListOf(const TPSValue& v) {
  // Gives null for a value that is no object or an object of another type. The returned pointer is
  // borrowed: it is valid only while the script object lives.
  auto* o = dynamic_cast<StringListObj*>(v.toObject());
  return o ? &o->list : nullptr;
}

// Order matters: TStrings comes before TStringList, which names it as parent, and the two helper
// types come before the members whose declarations use them. Members go on TStrings, and
// TStringList reaches them through its parent chain.
void registerStringList(Engine& e) {
  TPSClassInfo* strings = e.registerClass(QStringLiteral("TStrings"), QStringLiteral("TObject"),
                                          [] { return new StringListObj; });
  TPSClassInfo* sl = e.registerClass(QStringLiteral("TStringList"), QStringLiteral("TStrings"),
                                     [] { return new StringListObj; });
  e.registerType(QStringLiteral("TNotifyEvent"), QStringLiteral("procedure(Sender: TObject) of object"));
  // The ordinals are cast straight to and from the native TDuplicates, so the order of names here
  // must match that enumeration.
  e.registerType(QStringLiteral("TDuplicates"), QStringLiteral("(dupIgnore, dupAccept, dupError)"));
  auto M = [&](const char* decl, HostFn fn) { e.registerFunction(QString::fromLatin1(decl), std::move(fn), strings); };
  // def marks the default property, the one meant when a script indexes the object itself, as in
  // List[0].
  auto P = [&](const char* decl, HostFn get, HostFn set, bool def = false) {
    e.registerProperty(strings, QString::fromLatin1(decl), std::move(get), std::move(set), def);
  };
  auto S = [](const QString& s) { return Value::Str(s); };
  // The body is empty because the object's member initialisers already leave a usable empty list.
  e.registerFunction(QStringLiteral("constructor Create;"), [](TPSCallArgs&) {}, sl);

  M("function Add(const S: string): Integer;", [](TPSCallArgs& a) {
    guarded([&] { a.SetResult(Value::Int(self(a)->list.Add(a.Str(0)))); });
    changed(a);
  });
  M("procedure Append(const S: string);", [](TPSCallArgs& a) {
    guarded([&] { self(a)->list.Add(a.Str(0)); });
    changed(a);
  });
  M("procedure Insert(Index: Integer; const S: string);", [](TPSCallArgs& a) {
    StringListObj* s = self(a);
    if (s->list.Sorted()) throw EPSError(QStringLiteral("EStringListError"), QStringLiteral("Operation not allowed on sorted list"));
    // Index may equal Count, which appends, so checkIndex does not fit here: with 3 strings this
    // accepts 0 to 3, while checkIndex stops at 2.
    if (a.Int(0) < 0 || a.Int(0) > s->list.Count())
      throw EPSError(QStringLiteral("EStringListError"), QStringLiteral("List index out of bounds (%1)").arg(a.Int(0)));
    s->list.Insert(int(a.Int(0)), a.Str(1));
    changed(a);
  });
  M("procedure Delete(Index: Integer);", [](TPSCallArgs& a) {
    checkIndex(self(a), a.Int(0));
    self(a)->list.Delete(int(a.Int(0)));
    changed(a);
  });
  M("procedure Clear;", [](TPSCallArgs& a) {
    self(a)->list.Clear();
    changed(a);
  });
  M("function IndexOf(const S: string): Integer;", [](TPSCallArgs& a) { a.SetResult(Value::Int(self(a)->list.IndexOf(a.Str(0)))); });
  M("function IndexOfName(const Name: string): Integer;",
    [](TPSCallArgs& a) { a.SetResult(Value::Int(self(a)->list.IndexOfName(a.Str(0)))); });
  M("function Find(const S: string; var Index: Integer): Boolean;", [](TPSCallArgs& a) {
    int idx = 0;
    bool r = self(a)->list.Find(a.Str(0), idx);
    // The position goes back through the var parameter whether or not the string was found.
    a[1] = Value::Int(idx);
    a.SetResult(Value::Bool(r));
  });
  M("procedure Exchange(Index1, Index2: Integer);", [](TPSCallArgs& a) {
    StringListObj* s = self(a);
    // Both indexes are checked before anything is written, so a bad second index leaves the list
    // as it was.
    checkIndex(s, a.Int(0));
    checkIndex(s, a.Int(1));
    // Both strings are copied first, since the first Put overwrites one of them.
    QString x = s->list[int(a.Int(0))], y = s->list[int(a.Int(1))];
    bool sorted = s->list.Sorted();
    // Sorted mode is off while the two positions are written, then put back before OnChange runs,
    // so the handler sees the list in its usual mode.
    s->list.SetSorted(false);
    s->list.Put(int(a.Int(0)), y);
    s->list.Put(int(a.Int(1)), x);
    s->list.SetSorted(sorted);
    changed(a);
  });
  M("procedure Sort;", [](TPSCallArgs& a) {
    self(a)->list.Sort();
    changed(a);
  });
  M("procedure BeginUpdate;", [](TPSCallArgs& a) { self(a)->updates++; });
  M("procedure EndUpdate;", [](TPSCallArgs& a) {
    // A surplus EndUpdate is ignored, so the count never goes negative. Begin, Begin, Add, End,
    // End fires once: the first End leaves 1 and stays silent, the second reaches 0.
    if (self(a)->updates > 0 && --self(a)->updates == 0) changed(a);
  });
  M("procedure AddStrings(Strings: TStrings);", [](TPSCallArgs& a) {
    // The cast gives null for nil or a foreign object; then no strings are added, though changed()
    // still runs.
    auto* o = dynamic_cast<StringListObj*>(a.Obj(0));
    if (o) guarded([&] { self(a)->list.AddStrings(o->list); });
    changed(a);
  });
  M("procedure Assign(Source: TStrings);", [](TPSCallArgs& a) {
    auto* o = dynamic_cast<StringListObj*>(a.Obj(0));
    if (o) self(a)->list.Assign(o->list);
    changed(a);
  });
  M("procedure LoadFromFile(const FileName: string);", [](TPSCallArgs& a) {
    QString text, err;
    // The text is read completely before the list is touched, so a failed load keeps the old
    // strings and fires no OnChange.
    if (!LoadTextFromFile(text, a.Str(0), nullptr, &err))
      throw EPSError(QStringLiteral("EFOpenError"), QStringLiteral("Cannot open file \"%1\". %2").arg(a.Str(0), err));
    self(a)->list.SetText(text);
    changed(a);
  });
  M("procedure SaveToFile(const FileName: string);", [](TPSCallArgs& a) {
    QString err;
    if (!SaveTextToFile(self(a)->list.Text(), a.Str(0), false, {}, &err))
      throw EPSError(QStringLiteral("EFCreateError"), QStringLiteral("Cannot create file \"%1\". %2").arg(a.Str(0), err));
  });

  P("Count: Integer", [](TPSCallArgs& a) { a.SetResult(Value::Int(self(a)->list.Count())); }, nullptr);
  P("Strings[Index: Integer]: string",
    [S](TPSCallArgs& a) {
      checkIndex(self(a), a.Int(0));
      a.SetResult(S(self(a)->list[int(a.Int(0))]));
    },
    [](TPSCallArgs& a) {
      checkIndex(self(a), a.Int(0));
      // In an indexed setter the index is argument 0 and the new value follows as argument 1.
      self(a)->list.Put(int(a.Int(0)), a.Str(1));
      changed(a);
    },
    true);
  P("Text: string", [S](TPSCallArgs& a) { a.SetResult(S(self(a)->list.Text())); },
    [](TPSCallArgs& a) {
      guarded([&] { self(a)->list.SetText(a.Str(0)); });
      changed(a);
    });
  P("CommaText: string", [S](TPSCallArgs& a) { a.SetResult(S(self(a)->list.CommaText())); },
    [](TPSCallArgs& a) {
      guarded([&] { self(a)->list.SetCommaText(a.Str(0)); });
      changed(a);
    });
  P("DelimitedText: string", [S](TPSCallArgs& a) { a.SetResult(S(self(a)->list.DelimitedText())); },
    [](TPSCallArgs& a) {
      guarded([&] { self(a)->list.SetDelimitedText(a.Str(0)); });
      changed(a);
    });
  // The separator characters travel as UTF-16 code units. Setting one leaves the stored strings
  // alone, so no OnChange is fired.
  P("Delimiter: Char", [](TPSCallArgs& a) { a.SetResult(Value::Char(self(a)->list.Delimiter.unicode())); },
    [](TPSCallArgs& a) { self(a)->list.Delimiter = QChar(char16_t(a.Int(0))); });
  P("QuoteChar: Char", [](TPSCallArgs& a) { a.SetResult(Value::Char(self(a)->list.QuoteChar.unicode())); },
    [](TPSCallArgs& a) { self(a)->list.QuoteChar = QChar(char16_t(a.Int(0))); });
  P("NameValueSeparator: Char", [](TPSCallArgs& a) { a.SetResult(Value::Char(self(a)->list.NameValueSeparator.unicode())); },
    [](TPSCallArgs& a) { self(a)->list.NameValueSeparator = QChar(char16_t(a.Int(0))); });
  P("StrictDelimiter: Boolean", [](TPSCallArgs& a) { a.SetResult(Value::Bool(self(a)->list.StrictDelimiter)); },
    [](TPSCallArgs& a) { self(a)->list.StrictDelimiter = a.Bool(0); });
  P("Sorted: Boolean", [](TPSCallArgs& a) { a.SetResult(Value::Bool(self(a)->list.Sorted())); },
    [](TPSCallArgs& a) { guarded([&] { self(a)->list.SetSorted(a.Bool(0)); }); });
  P("CaseSensitive: Boolean", [](TPSCallArgs& a) { a.SetResult(Value::Bool(self(a)->list.CaseSensitive())); },
    [](TPSCallArgs& a) { self(a)->list.SetCaseSensitive(a.Bool(0)); });
  P("Duplicates: TDuplicates", [](TPSCallArgs& a) { a.SetResult(Value::Int(int(self(a)->list.Duplicates()))); },
    [](TPSCallArgs& a) { self(a)->list.SetDuplicates(TDuplicates(a.Int(0))); });
  P("Names[Index: Integer]: string",
    [S](TPSCallArgs& a) {
      checkIndex(self(a), a.Int(0));
      a.SetResult(S(self(a)->list.Names(int(a.Int(0)))));
    },
    nullptr);
  P("ValueFromIndex[Index: Integer]: string",
    [S](TPSCallArgs& a) {
      checkIndex(self(a), a.Int(0));
      a.SetResult(S(self(a)->list.ValueFromIndex(int(a.Int(0)))));
    },
    nullptr);
  // Looked up by name, so no index check applies; the setter gets the name first and the value
  // second.
  P("Values[const Name: string]: string", [S](TPSCallArgs& a) { a.SetResult(S(self(a)->list.Values(a.Str(0)))); },
    [](TPSCallArgs& a) {
      self(a)->list.SetValue(a.Str(0), a.Str(1));
      changed(a);
    });
  // The handler a script assigns here is what changed() looks up.
  e.registerEvent(strings, QStringLiteral("OnChange"), QStringLiteral("TNotifyEvent"));
}

}  // namespace pscript
