unit LclConsts;

interface

var
  Greeting : string = 'Hello';
  Item : array[0..2] of string = 
    (
    'First',
    '',
    'Third'
    );

procedure LanguageChanged;

implementation

uses
  zelLangMan, SysUtils, Forms, LCLStrConsts;

procedure LanguageChanged1;
var
  i:Integer;
begin
  with LanguageManager do
  begin
    Greeting := LangText('Greeting',Greeting);
    for i:=0 to 2 do
      Item[i] := LangText('Item_'+IntToStr(i),Item[i]);
  end;
end;

procedure LanguageChangedRes1;
begin
  with LanguageManager do
  begin
    LangResourceStr(@Forms.rsFormCaption, PChar(LangText('@Forms.rsFormCaption',Forms.rsFormCaption)));
    LangResourceStr(@LCLStrConsts.rsMbOK, PChar(LangText('@LCLStrConsts.rsMbOK',LCLStrConsts.rsMbOK)));
  end;
end;

procedure LanguageChanged;
begin
  LanguageChanged1;
  LanguageChangedRes1;
end;

end.
