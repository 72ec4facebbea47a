unit my_consts;

interface

var
  Caption : string = 'plain';

procedure LanguageChanged;

implementation

uses
  zelLangMan, SysUtils, System.SysConst;

procedure LanguageChanged1;
begin
  with LanguageManager do
  begin
    Caption := LangText('Caption',Caption);
  end;
end;

procedure LanguageChangedRes1;
begin
  with LanguageManager do
  begin
    LangResourceStr(@System.SysConst.SFoo, PChar(LangText('@System.SysConst.SFoo',System.SysConst.SFoo)));
    LangResourceStr(@SysUtils.SRangeError, PChar(LangText('@SysUtils.SRangeError',SysUtils.SRangeError)));
  end;
end;

procedure LanguageChanged;
begin
  LanguageChanged1;
  LanguageChangedRes1;
end;

end.
