unit LangConsts;

interface

procedure LanguageChanged;

implementation

uses
  zelLangMan, SysUtils;

procedure LanguageChanged;
begin
end;

end.
