unit LongConsts;

interface

var
  Exactly128 : string = 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx';
  Exactly129 : string = 'yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy'+
      'y';
  LongArr : array[0..0] of string = 
    (
    'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz'+
      'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz'+
      'zzzzzzz'
    );
  LongText : string = 'The quick brown fox jumps over the lazy dog; The quick brown fox jumps over the lazy dog; The quick brown fox jumps over the laz'+
      'y dog; The quick brown fox jumps over the lazy dog; The quick brown fox jumps over the lazy dog; The quick brown fox jumps ov'+
      'er the lazy dog; The quick brown fox jumps over';

procedure LanguageChanged;

implementation

uses
  zelLangMan, SysUtils;

procedure LanguageChanged;
var
  i:Integer;
begin
  with LanguageManager do
  begin
    Exactly128 := LangText('Exactly128',Exactly128);
    Exactly129 := LangText('Exactly129',Exactly129);
    for i:=0 to 0 do
      LongArr[i] := LangText('LongArr_'+IntToStr(i),LongArr[i]);
    LongText := LangText('LongText',LongText);
  end;
end;

end.
